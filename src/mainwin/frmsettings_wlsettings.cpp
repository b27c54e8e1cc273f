// The word-list header editor of the settings dialog.

#include "app/appcontext.h"
#include "core/atomicfile.h"
#include "core/messages.h"
#include "mainwin/frmsettings.h"
#include "textdb/chunkfile.h"
#include "textdb/intlin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zep {

bool rewriteWordListHeader(const QByteArray &file, const TDataBlock &data, const QByteArray &xml,
                           QByteArray &out)
{
    ChunkReader reader(file);
    ChunkHeader fh;
    if (!reader.readFileHeader(fh) || fh.tag != kTagWordListFile)
        return false;
    ChunkWriter writer;
    writer.fileHeader(fh.tag, fh.version, fh.count, fh.size);
    bool haveData = false;
    bool haveXml = false;
    for (qint32 i = 0; i < fh.size; ++i) {
        ChunkHeader h;
        QByteArray payload;
        bool complete = false;
        if (!reader.next(h, payload, &complete) || !complete)
            return false;
        if (h.tag == kTagDataBlock && !haveData) {
            QByteArray block = data.encode();
            // Whatever the stored block held beyond the 40 bytes stays.
            if (payload.size() > block.size())
                block += payload.mid(block.size());
            writer.chunk(h.tag, h.version, qint32(block.size()), 1, block);
            haveData = true;
        } else if (h.tag == kTagHeaderXml && !haveXml) {
            writer.chunk(h.tag, h.version, qint32(xml.size()), 1, xml);
            haveXml = true;
        } else {
            writer.chunk(h.tag, h.version, h.count, h.size, payload);
        }
    }
    if (!haveData || !haveXml)
        return false;
    out = writer.data() + file.mid(reader.pos());
    return true;
}

namespace {

const char *const kRowNames[6] = {"dateCreate",     "dateModify",       "verData.nMajor",
                                  "verData.nMinor", "verData.nRelease", "verData.nBuild"};

} // namespace

TfrmWLsettings::TfrmWLsettings(AppContext &app, std::function<QString()> dataDir,
                               std::function<void()> reload, QWidget *parent)
    : QDialog(parent), m_app(app), m_dataDir(std::move(dataDir)), m_reload(std::move(reload))
{
    setObjectName(QStringLiteral("frmWLsettings"));
    setWindowTitle(QStringLiteral("Word list header"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    fileNameEdit = new QLineEdit(this);
    fileNameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    headerGrid = new QTableWidget(6, 2, this);
    headerGrid->setObjectName(QStringLiteral("headerGrid"));
    headerGrid->horizontalHeader()->hide();
    headerGrid->verticalHeader()->hide();
    headerGrid->setColumnWidth(0, 130);
    headerGrid->setColumnWidth(1, 170);
    for (int r = 0; r < 6; ++r) {
        auto *name = new QTableWidgetItem(QLatin1String(kRowNames[r]));
        name->setFlags(Qt::ItemIsEnabled);
        headerGrid->setItem(r, 0, name);
        headerGrid->setItem(r, 1, new QTableWidgetItem);
    }
    xmlEdit = new QTextEdit(this);
    xmlEdit->setObjectName(QStringLiteral("xmlEdit"));
    xmlEdit->setAcceptRichText(false);

    auto button = [this](const char *text, auto slot) {
        auto *b = new QPushButton(QLatin1String(text), this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button("Load WLheader", [this] { loadHeader(); }));
    buttons->addWidget(button("Save WLheader", [this] { saveHeader(); }));
    buttons->addWidget(button("Load XML data", [this] { loadXml(); }));
    buttons->addWidget(button("Save XML data", [this] { saveXml(); }));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileNameEdit);
    layout->addLayout(buttons);
    layout->addWidget(headerGrid);
    layout->addWidget(xmlEdit, 1);
    resize(560, 480);
}

QString TfrmWLsettings::filePath() const
{
    return m_dataDir() + fileNameEdit->text();
}

QString TfrmWLsettings::xmlPath() const
{
    return m_dataDir() + fileNameEdit->text() + QStringLiteral(".xml");
}

bool TfrmWLsettings::loadHeader()
{
    const QString name = fileNameEdit->text();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    QByteArray file;
    if (!readWholeFile(filePath(), file)) {
        m_app.messages().error(QStringLiteral("Open Error ") + filePath());
        return false;
    }
    Tsubl slot;
    TCharMapList map;
    parseWordListHeaderChunks(file, slot, map);
    m_data = slot.data();
    const QLocale locale;
    const QString values[6] = {
        locale.toString(fromStoredDateTime(m_data.dateCreate), QLocale::ShortFormat),
        locale.toString(fromStoredDateTime(m_data.dateModify), QLocale::ShortFormat),
        QString::number(m_data.verData.nMajor),
        QString::number(m_data.verData.nMinor),
        QString::number(m_data.verData.nRelease),
        QString::number(m_data.verData.nBuild)};
    for (int r = 0; r < 6; ++r)
        headerGrid->item(r, 1)->setText(values[r]);
    xmlEdit->setPlainText(QString::fromUtf8(slot.headerXml));
    return true;
}

bool TfrmWLsettings::saveHeader()
{
    const QString name = fileNameEdit->text();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    QByteArray file;
    if (!readWholeFile(filePath(), file)) {
        m_app.messages().error(QStringLiteral("Open Error ") + filePath());
        return false;
    }
    TDataBlock data = m_data;
    const QLocale locale;
    // A cell that does not read back keeps the value it was loaded with.
    auto date = [&](int row, double &value) {
        const QDateTime t =
            locale.toDateTime(headerGrid->item(row, 1)->text().trimmed(), QLocale::ShortFormat);
        if (t.isValid())
            value = toStoredDateTime(t);
    };
    auto number = [&](int row, qint32 &value) {
        bool ok = false;
        const int v = headerGrid->item(row, 1)->text().trimmed().toInt(&ok);
        if (ok)
            value = v;
    };
    date(0, data.dateCreate);
    date(1, data.dateModify);
    number(2, data.verData.nMajor);
    number(3, data.verData.nMinor);
    number(4, data.verData.nRelease);
    number(5, data.verData.nBuild);
    QByteArray out;
    if (!rewriteWordListHeader(file, data, xmlEdit->toPlainText().toUtf8(), out)) {
        m_app.messages().error(QStringLiteral("Write Error ") + filePath());
        return false;
    }
    if (!writeFileAtomically(filePath(), out)) {
        m_app.messages().error(QStringLiteral("Write Error ") + filePath());
        return false;
    }
    m_data = data;
    if (m_app.messages().confirm(QStringLiteral("reload sublinears?"), MessageButtons::OkCancel) &&
        m_reload)
        m_reload();
    return true;
}

bool TfrmWLsettings::loadXml()
{
    QByteArray text;
    if (fileNameEdit->text().isEmpty() || !readWholeFile(xmlPath(), text)) {
        m_app.messages().error(QStringLiteral("Open Error ") + xmlPath());
        return false;
    }
    xmlEdit->setPlainText(QString::fromUtf8(text));
    return true;
}

bool TfrmWLsettings::saveXml()
{
    if (fileNameEdit->text().isEmpty() ||
        !writeFileAtomically(xmlPath(), xmlEdit->toPlainText().toUtf8())) {
        m_app.messages().error(QStringLiteral("Write Error ") + xmlPath());
        return false;
    }
    return true;
}

TfrmWLsettings &TfrmSettings::openHeaderEditor(const QString &fileName)
{
    if (!m_headerEditor) {
        m_headerEditor = std::make_unique<TfrmWLsettings>(
            m_app,
            [this] {
                return m_app.IntLin ? m_app.IntLin->InterlinearDir + m_mainText + QLatin1Char('/')
                                    : QString();
            },
            [this] { BtnSettingsOKClick(); }, parentWidget());
    }
    m_headerEditor->fileNameEdit->setText(fileName);
    m_headerEditor->loadHeader();
    done(QDialog::Rejected);
    m_headerEditor->show();
    return *m_headerEditor;
}

} // namespace zep
