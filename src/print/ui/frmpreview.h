#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QTableWidget;
class QToolButton;

namespace zep {

class TPrint1;
class TSettings;

// The print preview: the page image beside a grid of the print kind's layout values, which
// the user edits and tries out with "&Start"; "&Next Pg" shows the next page.
class TfrmPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGridMargin = 8;
    static constexpr int kParameterRows = 15;

    TfrmPreview(TPrint1 &engine, TSettings &settings, QWidget *parent = nullptr);

    // Places the form, fills the grid and shows the first page of the engine's range.
    void startPreview(QSize pagePixels, int dpiX);
    // The preview scale for a page of W x H pixels in the form's page area.
    double scaleFor(QSize pagePixels) const;
    // Stores the grid's values as the print kind's layout values.
    void storeParameters();
    void fillParameters();

    // Called when the form closes (the main window comes back).
    std::function<void()> onClosed;

    QLabel *pageImage = nullptr;
    QTableWidget *parameterGrid = nullptr;
    QProgressBar *progressBar = nullptr;
    QToolButton *tbStart = nullptr;
    QToolButton *tbNext = nullptr;

public Q_SLOTS:
    void StartClick();
    void NextClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage();

    TPrint1 &m_engine;
    TSettings &m_settings;
    QSize m_page;
    int m_dpi = 600;
};

} // namespace zep
