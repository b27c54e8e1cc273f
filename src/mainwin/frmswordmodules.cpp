#include "mainwin/frmswordmodules.h"

#include "app/startup.h"
#include "core/messages.h"
#include "databuild/databuild.h"
#include "databuild/swordsource.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zep {

namespace {

const QString kSuffix = QStringLiteral(".t");

// Collects the build's messages in the worker thread; the form shows them when it is done.
class CollectingSink : public MessageSink
{
public:
    MessageAnswer show(MessageKind, const QString &, const QString &text, MessageButtons) override
    {
        lines.append(text);
        return MessageAnswer::No;
    }
    QStringList lines;
};

} // namespace

TFrmSwordModules::TFrmSwordModules(MessageSink &messages, QString programDir, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("FrmSwordModules"));
    setWindowTitle(QStringLiteral("Add Bible Module"));

    auto *installedLabel = new QLabel(QStringLiteral("Installed SWORD Bible modules:"), this);
    m_modules = new QTreeWidget(this);
    m_modules->setObjectName(QStringLiteral("ModuleList"));
    m_modules->setHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("Description"), QStringLiteral("Language")});
    m_modules->setRootIsDecorated(false);
    m_modules->header()->setStretchLastSection(false);
    m_modules->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("btnAddModule"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressAdd"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);

    auto *translationsLabel =
        new QLabel(QStringLiteral("Translations in the program directory:"), this);
    m_translations = new QListWidget(this);
    m_translations->setObjectName(QStringLiteral("TranslationList"));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("btnRemoveTranslation"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));

    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_progress, 1);
    addRow->addWidget(m_add);
    auto *removeRow = new QHBoxLayout;
    removeRow->addStretch(1);
    removeRow->addWidget(m_remove);
    removeRow->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(installedLabel);
    layout->addWidget(m_modules, 2);
    layout->addLayout(addRow);
    layout->addWidget(m_status);
    layout->addWidget(translationsLabel);
    layout->addWidget(m_translations, 1);
    layout->addLayout(removeRow);
    resize(640, 480);

    connect(m_add, &QPushButton::clicked, this, &TFrmSwordModules::addSelectedModule);
    connect(m_remove, &QPushButton::clicked, this, &TFrmSwordModules::removeSelectedTranslation);
    connect(m_close, &QPushButton::clicked, this, &TFrmSwordModules::reject);
    connect(m_modules, &QTreeWidget::itemSelectionChanged, this, &TFrmSwordModules::updateButtons);
    connect(m_modules, &QTreeWidget::itemDoubleClicked, this, &TFrmSwordModules::addSelectedModule);
    connect(m_translations, &QListWidget::itemSelectionChanged, this,
            &TFrmSwordModules::updateButtons);
    refresh();
}

TFrmSwordModules::~TFrmSwordModules()
{
    if (m_worker)
        m_worker->wait();
}

void TFrmSwordModules::refresh()
{
    m_modules->clear();
    QString error;
    for (const SwordModuleInfo &m : swordBibleModuleInfos(&error)) {
        auto *item = new QTreeWidgetItem(m_modules, {m.name, m.description, m.language});
        item->setToolTip(1, m.description);
    }
    if (!error.isEmpty())
        m_status->setText(error);
    else if (m_modules->topLevelItemCount() == 0)
        m_status->setText(QStringLiteral("No SWORD Bible module is installed."));
    m_modules->resizeColumnToContents(0);
    m_modules->resizeColumnToContents(2);

    const QString current =
        m_translations->currentItem() ? m_translations->currentItem()->text() : QString();
    m_translations->clear();
    m_translations->addItems(translations());
    const auto found = m_translations->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        m_translations->setCurrentItem(found.first());
    updateButtons();
}

QStringList TFrmSwordModules::translations() const
{
    QStringList out;
    const QStringList dirs = QDir(m_programDir)
                                 .entryList({QStringLiteral("*") + kSuffix},
                                            QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &d : dirs)
        out.append(d.chopped(kSuffix.size()));
    return out;
}

bool TFrmSwordModules::isPlainTranslationName(const QString &name)
{
    // The program reads a translation's name up to its first dot, so a dot has no place here.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(name).hasMatch();
}

void TFrmSwordModules::addSelectedModule()
{
    QTreeWidgetItem *item = m_modules->currentItem();
    if (!item || m_worker)
        return;
    const QString module = item->text(0);
    if (!isPlainTranslationName(module)) {
        m_messages.error(
            QStringLiteral("The module name %1 cannot be used as a translation name.").arg(module));
        return;
    }
    if (translations().contains(module, Qt::CaseInsensitive) &&
        !m_messages.confirm(
            QStringLiteral("The translation %1 exists already. Replace it?").arg(module)))
        return;

    m_status->setText(QStringLiteral("Adding %1 ...").arg(module));
    m_progress->setRange(0, 0); // busy: the build reports no steps of its own
    DataBuildOptions options;
    options.outDir = m_programDir;
    options.sourcesDir = defaultDataBuildSourcesDir();
    options.verbose = false;
    auto *sink = new CollectingSink;
    auto *ok = new bool(false);
    m_worker = QThread::create([options, module, sink, ok] {
        QStringList summary;
        *ok = addSwordTranslation(options, module, *sink, &summary) == DataBuildResult::Built;
        sink->lines += summary;
    });
    connect(m_worker, &QThread::finished, this, [this, module, sink, ok] {
        const bool done = *ok;
        const QStringList lines = sink->lines;
        delete sink;
        delete ok;
        m_worker->deleteLater();
        m_worker = nullptr;
        finishAdd(module, done, lines);
    });
    updateButtons();
    m_worker->start();
}

void TFrmSwordModules::finishAdd(const QString &module, bool ok, const QStringList &lines)
{
    m_progress->setRange(0, 1);
    m_progress->setValue(ok ? 1 : 0);
    if (ok && !translationNames(m_programDir).contains(module)) {
        m_status->setText(QStringLiteral("%1 was added, but the program opens only the first "
                                         "10 translations by name; remove one to see it.")
                              .arg(module));
    } else if (ok) {
        m_status->setText(QStringLiteral("%1 was added as a translation.").arg(module));
    } else {
        m_status->setText(
            QStringLiteral("%1 could not be added: %2").arg(module, lines.join(QLatin1Char(' '))));
    }
    refresh();
    if (ok)
        Q_EMIT translationsChanged();
}

void TFrmSwordModules::removeSelectedTranslation()
{
    QListWidgetItem *item = m_translations->currentItem();
    if (!item || m_worker)
        return;
    const QString name = item->text();
    const QDir dir(m_programDir);
    const QString path = dir.filePath(name + kSuffix);
    const QFileInfo info(path);
    if (!isPlainTranslationName(name) || !info.isDir() ||
        QFileInfo(info.absolutePath()).canonicalFilePath() !=
            QFileInfo(dir.absolutePath()).canonicalFilePath()) {
        m_messages.error(
            QStringLiteral("%1 is not a translation of the program directory.").arg(name));
        return;
    }
    if (!m_messages.confirm(
            QStringLiteral("Remove the translation %1 (%2) from the program directory?")
                .arg(name, path)))
        return;
    // A link is removed as a link: what it points to is not the program directory's.
    const bool removed = info.isSymLink() ? QFile::remove(path) : QDir(path).removeRecursively();
    if (!removed)
        m_messages.error(QStringLiteral("Cannot delete ") + path);
    m_status->setText(removed ? QStringLiteral("%1 was removed.").arg(name)
                              : QStringLiteral("%1 could not be removed completely.").arg(name));
    refresh();
    Q_EMIT translationsChanged();
}

void TFrmSwordModules::updateButtons()
{
    m_add->setEnabled(!m_worker && m_modules->currentItem() != nullptr);
    m_remove->setEnabled(!m_worker && m_translations->currentItem() != nullptr);
    m_close->setEnabled(!m_worker);
    m_modules->setEnabled(!m_worker);
    m_translations->setEnabled(!m_worker);
}

void TFrmSwordModules::reject()
{
    if (m_worker)
        return; // the build finishes first
    QDialog::reject();
}

} // namespace zep
