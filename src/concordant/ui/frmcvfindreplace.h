#pragma once

#include "concordant/cvfindreplace.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace zep {

class TREStyleBarShare;
class TREdit;
class tREstyleBar;

// The find-and-replace form of the concordant view: the texts in two marked-up editors that
// share one style bar, the options and one button per operation.
class TfrmCVfindReplace : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCVfindReplace(QWidget *parent = nullptr);
    ~TfrmCVfindReplace() override;

    // The editors in the font of the current column's sublinear at the view's zoom.
    void fitFont(const QFont &font);

    TREdit *findEdit() const { return m_find; }
    TREdit *replaceEdit() const { return m_replace; }
    tREstyleBar *styleBar() const { return m_bar; }
    QCheckBox *wholeWordBox() const { return m_whole; }
    QCheckBox *caseBox() const { return m_case; }
    QCheckBox *styleBox() const { return m_style; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *button(CVOperation op) const;
    QPushButton *copyButton() const { return m_copy; }

Q_SIGNALS:
    void runRequested(zep::CVOperation op);
    void copyRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TREdit *m_find = nullptr;
    TREdit *m_replace = nullptr;
    tREstyleBar *m_bar = nullptr;
    std::unique_ptr<TREStyleBarShare> m_share;
    QCheckBox *m_whole = nullptr;
    QCheckBox *m_case = nullptr;
    QCheckBox *m_style = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_copy = nullptr;
    QList<QPair<CVOperation, QPushButton *>> m_buttons;
};

} // namespace zep
