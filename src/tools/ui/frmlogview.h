#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace zep {

// One line of a sublinear's edit log, split into its fields.
struct Tlogitem
{
    QString date;
    QString time;
    QString place;
    QString passage;
    QString editType;
    QString oldText;
    QString newText;

    // Date up to the first blank, then TAB-separated time, place, passage, edit type and old
    // text; the rest is the new text. Labels are UTF-8, renderings single-byte as stored.
    static Tlogitem parse(const QByteArray &line);
};

// A combo box that says when its drop-down closes.
class LogComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
Q_SIGNALS:
    void popupClosed();
};

// A sublinear's edit log as a table; a click on a row goes to the logged place.
class TfrmLogView : public QWidget
{
    Q_OBJECT
public:
    // `dataDir` is the main text's data directory (ends in "/").
    explicit TfrmLogView(const QString &dataDir, QWidget *parent = nullptr);
    ~TfrmLogView() override;

    void setDataDir(const QString &dataDir) { m_dataDir = dataDir; }
    // The combo box gets the selected sublinears' names; the first that has a log is chosen
    // (else the first) and its log shown, so that an edited row's log is there at once.
    void refill(const QStringList &sublinearNames);
    // Reads dataDir + name + ".log" into the table; false, with the table as it was, when
    // there is no such file.
    bool loadLog(const QString &name);

    QComboBox *comboBox() const { return m_combo; }
    QTableWidget *grid() const { return m_grid; }
    // The log item shown in a table row (row 0 is the first line).
    Tlogitem item(int row) const;

Q_SIGNALS:
    // The main window goes to the passage of `place`, sets the translations to that verse
    // and puts the word cursor on the place in the first displayed sublinear row.
    void goToPlace(qint32 place);

private:
    bool hasLog(const QString &name) const;

    QString m_dataDir;
    LogComboBox *m_combo = nullptr;
    QLabel *m_label = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace zep
