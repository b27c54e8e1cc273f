#pragma once

#include <QWidget>

class QTextBrowser;

namespace zep {

class AppContext;

// Help › Database info: the main texts and their lines, the translations and the notices the
// data carries.
class TFrmDataBaseInfo : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmDataBaseInfo(AppContext &app, QWidget *parent = nullptr);
    // Reads the loaded texts again.
    void refresh();
    QString html() const;

private:
    AppContext &m_app;
    QTextBrowser *m_text = nullptr;
};

// The about box's text: the version and the notices of the loaded data.
QString aboutText(const AppContext &app);

} // namespace zep
