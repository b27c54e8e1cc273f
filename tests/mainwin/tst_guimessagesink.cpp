#include "mainwin/guimessagesink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace zep;

Q_DECLARE_METATYPE(zep::MessageKind)
Q_DECLARE_METATYPE(zep::MessageButtons)
Q_DECLARE_METATYPE(zep::MessageAnswer)

class TstGuiMessageSink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxes_data();
    void boxes();
};

void TstGuiMessageSink::boxes_data()
{
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<int>("press"); // QMessageBox::StandardButton, 0: Escape
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("shown");
    QTest::addColumn<MessageAnswer>("answer");
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    QTest::newRow("information-ok")
        << MessageKind::Information << MessageButtons::Ok << int(QMessageBox::Ok)
        << int(QMessageBox::Information) << int(QMessageBox::Ok) << MessageAnswer::Ok;
    QTest::newRow("error-ok") << MessageKind::Error << MessageButtons::Ok << int(QMessageBox::Ok)
                              << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                              << MessageAnswer::Ok;
    QTest::newRow("warning-cancel")
        << MessageKind::Warning << MessageButtons::OkCancel << int(QMessageBox::Cancel)
        << int(QMessageBox::Warning) << okCancel << MessageAnswer::Cancel;
    QTest::newRow("confirmation-yes")
        << MessageKind::Confirmation << MessageButtons::YesNo << int(QMessageBox::Yes)
        << int(QMessageBox::Question) << yesNo << MessageAnswer::Yes;
    QTest::newRow("confirmation-no")
        << MessageKind::Confirmation << MessageButtons::YesNo << int(QMessageBox::No)
        << int(QMessageBox::Question) << yesNo << MessageAnswer::No;
    // Escape on a question is the negative answer, never a silent yes.
    QTest::newRow("confirmation-escape")
        << MessageKind::Confirmation << MessageButtons::YesNo << 0 << int(QMessageBox::Question)
        << yesNo << MessageAnswer::No;
    QTest::newRow("ok-cancel-escape")
        << MessageKind::Confirmation << MessageButtons::OkCancel << 0 << int(QMessageBox::Question)
        << okCancel << MessageAnswer::Cancel;
}

void TstGuiMessageSink::boxes()
{
    QFETCH(MessageKind, kind);
    QFETCH(MessageButtons, buttons);
    QFETCH(int, press);
    QFETCH(int, icon);
    QFETCH(int, shown);
    QFETCH(MessageAnswer, answer);

    int seenIcon = -1;
    int seenButtons = -1;
    QString seenText, seenTitle;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenIcon = int(box->icon());
        seenButtons = int(box->standardButtons());
        seenText = box->text();
        seenTitle = box->windowTitle();
        if (press == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });
    GuiMessageSink sink;
    QCOMPARE(sink.show(kind, QStringLiteral("Error"), QStringLiteral("Open Error /x"), buttons),
             answer);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenButtons, shown);
    QCOMPARE(seenText, QStringLiteral("Open Error /x"));
    QCOMPARE(seenTitle, QStringLiteral("Error"));
}

QTEST_MAIN(TstGuiMessageSink)
#include "tst_guimessagesink.moc"
