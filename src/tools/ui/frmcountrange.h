#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

namespace zep {

class MessageSink;
class SublinearEditor;
class TRangePanel;
class TSettings;
class TfrmEdit;
class TintLin;

// Marks a passage range of one sublinear as having no renderings (gray) or showing the
// first one (white), and sorts every ring of that sublinear by count.
class TFrmCountRange : public QWidget
{
    Q_OBJECT
public:
    TFrmCountRange(TintLin &lin, SublinearEditor &editor, TfrmEdit &editForm, TSettings &settings,
                   MessageSink &messages, QWidget *parent = nullptr);

    // The cell the "=" of the edit form was pressed on.
    void setCell(int sublinear, qint32 code, quint8 selector);
    int sublinear() const { return m_sublinear; }

    TRangePanel *rangePanel() const { return m_range; }
    QTextEdit *messagesBox() const { return m_log; }

    // Both boxes hold a passage and the end is not before the start.
    bool rangeValid() const;
    // From the first place of the start verse to the last place of the end verse: selectors
    // 255 (`nonEntry`) or 0. False without a valid range.
    bool markRange(bool nonEntry);
    // Sorts the ring of every form with alternatives; the selector file is copied to
    // name + "xTmp" first and removed when the sort ends well. False when it did not.
    bool sortSubLists();

Q_SIGNALS:
    // After marking: "Show complete fields" is to be switched on (saved, display refreshed).
    void showCompleteFields();

private:
    void addLine(const QString &line);

    TintLin &m_lin;
    SublinearEditor &m_ed;
    TfrmEdit &m_editForm;
    MessageSink &m_messages;
    int m_sublinear = 1;
    qint32 m_code = 0;
    quint8 m_selector = 255;
    TRangePanel *m_range = nullptr;
    QPushButton *m_white = nullptr;
    QPushButton *m_gray = nullptr;
    QPushButton *m_sort = nullptr;
    QTextEdit *m_log = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
};

} // namespace zep
