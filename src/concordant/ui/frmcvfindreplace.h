#pragma once

#include "concordant/cvfindreplace.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zep {

// The find-and-replace form of the concordant view: the texts, the options and one button
// per operation.
class TfrmCVfindReplace : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCVfindReplace(QWidget *parent = nullptr);

    QByteArray findText() const;
    QByteArray replaceText() const;
    void setReplaceText(const QByteArray &text);
    // The editors in the font of the current column's sublinear at the view's zoom.
    void fitFont(const QFont &font);

    QLineEdit *findEdit() const { return m_find; }
    QLineEdit *replaceEdit() const { return m_replace; }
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_whole = nullptr;
    QCheckBox *m_case = nullptr;
    QCheckBox *m_style = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_copy = nullptr;
    QList<QPair<CVOperation, QPushButton *>> m_buttons;
};

} // namespace zep
