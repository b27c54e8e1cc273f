#include "print/ui/frmprint.h"

#include "app/settings.h"
#include "core/messages.h"
#include "navigation/ui/rangepanel.h"
#include "print/ui/frmpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace zep {

namespace {

constexpr int kPdfResolution = 600;

QRadioButton *radio(QGroupBox *box, QVBoxLayout *l, const QString &caption, const char *name)
{
    auto *b = new QRadioButton(caption, box);
    b->setObjectName(QString::fromLatin1(name));
    l->addWidget(b);
    return b;
}

} // namespace

TFrmPrint::TFrmPrint(TPrint1 &engine, TSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_engine(engine), m_settings(settings),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FrmPrint"));

    rangePanel = new TRangePanel(this);
    rangePanel->setObjectName(QStringLiteral("rangePanel"));
    rangePanel->setTitle(QStringLiteral("Range"));
    for (int b = 0; b < 2; ++b) {
        QLabel *box = rangePanel->valueBox(b);
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, Qt::white);
        box->setPalette(pal);
    }
    connect(rangePanel, &TRangePanel::OnTestValid, this, &TFrmPrint::OnTestValid);
    connect(rangePanel, &TRangePanel::OnStaticTextMouseDown, this, [this](int, QPoint pos) {
        if (m_passageMenu)
            m_passageMenu->popup(pos);
    });

    pagesGroup = new QGroupBox(QStringLiteral("Pages"), this);
    pagesGroup->setObjectName(QStringLiteral("pagesGroup"));
    auto *l1 = new QVBoxLayout(pagesGroup);
    rbEven = radio(pagesGroup, l1, QStringLiteral("Even"), "rbEven");
    rbUneven = radio(pagesGroup, l1, QStringLiteral("Uneven"), "rbUneven");
    rbBoth = radio(pagesGroup, l1, QStringLiteral("Both"), "rbBoth");
    rbBoth->setChecked(true);

    presetGroup = new QGroupBox(QStringLiteral("Print preset"), this);
    presetGroup->setObjectName(QStringLiteral("presetGroup"));
    auto *l2 = new QVBoxLayout(presetGroup);
    rbA = radio(presetGroup, l2, QStringLiteral("A"), "rbA");
    rbB = radio(presetGroup, l2, QStringLiteral("B"), "rbB");
    rbA->setChecked(true);

    stopAtVerseEndBox = new QCheckBox(QStringLiteral("Stop end verse"), this);
    stopAtVerseEndBox->setObjectName(QStringLiteral("stopAtVerseEndBox"));
    stopAtVerseEndBox->setChecked(m_settings.active.lineOptions.lineBreak);
    connect(stopAtVerseEndBox, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.active.lineOptions.lineBreak = on;
        m_settings.edited.lineOptions.lineBreak = on;
    });

    setupButton = new QToolButton(this);
    setupButton->setObjectName(QStringLiteral("setupButton"));
    setupButton->setText(QStringLiteral("&Setup"));
    previewButton = new QPushButton(QStringLiteral("Pre&view"), this);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    printButton = new QPushButton(QStringLiteral("&Print"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    cancelButton = new QPushButton(QStringLiteral("&Cancel "), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    pdfBatchButton = new QPushButton(QStringLiteral("Pdf"), this);
    pdfBatchButton->setObjectName(QStringLiteral("pdfBatchButton"));
    pdfBatchButton->setToolTip(QStringLiteral("One PDF file per chapter of the range"));
    btnSaveAs = new QPushButton(QStringLiteral("Save as"), this);
    btnSaveAs->setObjectName(QStringLiteral("btnSaveAs"));
    btnSaveAs->setToolTip(QStringLiteral("The range as one PDF file"));
    pageLabel = new QLabel(this);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    connect(setupButton, &QToolButton::clicked, this, &TFrmPrint::setupClicked);
    connect(previewButton, &QPushButton::clicked, this, &TFrmPrint::BBpreviewClick);
    connect(printButton, &QPushButton::clicked, this, &TFrmPrint::BBprintClick);
    connect(cancelButton, &QPushButton::clicked, this, &TFrmPrint::cancelClicked);
    connect(pdfBatchButton, &QPushButton::clicked, this, &TFrmPrint::pdfBatchClicked);
    connect(btnSaveAs, &QPushButton::clicked, this, &TFrmPrint::saveAsPdf);

    auto *grid = new QGridLayout(this);
    grid->addWidget(rangePanel, 0, 0, 1, 3);
    grid->addWidget(pagesGroup, 1, 0);
    grid->addWidget(presetGroup, 1, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(stopAtVerseEndBox);
    side->addWidget(setupButton);
    side->addStretch(1);
    grid->addLayout(side, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previewButton);
    buttons->addWidget(printButton);
    buttons->addWidget(pdfBatchButton);
    buttons->addWidget(btnSaveAs);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->addWidget(pageLabel, 3, 0);
    grid->addWidget(progressBar, 3, 1, 1, 2);

    m_preview = new TfrmPreview(m_engine, m_settings, this);
    m_preview->hide();
    m_preview->onClosed = [this] { finishJob(false); };
    hookEngine();
    updateButtons();
    refreshCaption();
}

TFrmPrint::~TFrmPrint()
{
    m_engine.onPage = m_engine.onProgress = nullptr;
}

void TFrmPrint::hookEngine()
{
    // In the PDF batch the bar and the label count chapters, not the pages of one chapter.
    m_engine.onPage = [this](int page) {
        if (!m_engine.pdfBatchRunning())
            pageLabel->setText(QString::number(page));
    };
    m_engine.onProgress = [this](int percent) {
        if (m_engine.pdfBatchRunning())
            return;
        progressBar->setValue(percent);
        m_preview->progressBar->setValue(percent);
    };
    m_engine.onIdle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

void TFrmPrint::showForm(const TPassageRef &start, const TPassageRef &end)
{
    if (!start.Bks.isEmpty() && !end.Bks.isEmpty())
        rangePanel->setRange(start, end);
    stopAtVerseEndBox->setChecked(m_settings.active.lineOptions.lineBreak);
    const FormPlace &place = m_settings.forms[size_t(FormPrint)];
    if (place.width > 0 && place.height > 0)
        setGeometry(place.left, place.top, place.width, place.height);
    show();
    raise();
    activateWindow();
    refreshCaption();
    OnTestValid();
}

void TFrmPrint::setPassage(const TPassageRef &p)
{
    rangePanel->setPassage(p);
}

bool TFrmPrint::rangeValid() const
{
    const TPassageRef a = rangePanel->startPassage();
    const TPassageRef b = rangePanel->endPassage();
    if (a.Bks.isEmpty() || b.Bks.isEmpty())
        return false;
    const qint32 pa = m_engine.versePlace(a);
    const qint32 pb = m_engine.versePlace(b);
    return pa >= 0 && pb >= pa;
}

void TFrmPrint::OnTestValid()
{
    rangePanel->setRangeValid(rangeValid());
    updateButtons();
}

void TFrmPrint::updateButtons()
{
    const bool valid = rangePanel->RangeValid();
    printButton->setEnabled(valid && !m_running);
    previewButton->setEnabled(valid && !m_running);
    pdfBatchButton->setEnabled(!m_running);
    btnSaveAs->setEnabled(valid && !m_running);
}

bool TFrmPrint::hasPrinter() const
{
    return !m_printer->printerName().isEmpty() || !m_printer->outputFileName().isEmpty();
}

void TFrmPrint::refreshCaption()
{
    const QString name = m_printer->printerName();
    if (!name.isEmpty())
        setWindowTitle(name);
    else if (!m_printer->outputFileName().isEmpty())
        setWindowTitle(QStringLiteral("Print to ") +
                       QFileInfo(m_printer->outputFileName()).fileName());
    else
        setWindowTitle(QStringLiteral("Print - no printer"));
}

void TFrmPrint::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshCaption();
    QWidget::changeEvent(event);
}

void TFrmPrint::hideEvent(QHideEvent *event)
{
    FormPlace &place = m_settings.forms[size_t(FormPrint)];
    place.left = x();
    place.top = y();
    place.width = width();
    place.height = height();
    QWidget::hideEvent(event);
}

void TFrmPrint::keyPressEvent(QKeyEvent *event)
{
    if (keyDispatch && keyDispatch(this, event->key(), event->modifiers(), true) == 0) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmPrint::takeOptions()
{
    m_engine.printKind = rbB->isChecked() ? LayoutKind::PrintPresetB : LayoutKind::PrintPresetA;
    m_engine.pages = rbEven->isChecked()     ? TPrint1::Even
                     : rbUneven->isChecked() ? TPrint1::Uneven
                                             : TPrint1::Both;
    m_engine.setColumns(columnSources ? columnSources() : QList<TPrintColumn>{});
}

bool TFrmPrint::startJob()
{
    if (m_running || m_engine.busy() || !rangeValid())
        return false;
    const TPassageRef start = rangePanel->startPassage();
    if (goToPassage)
        goToPassage(start);
    if (!m_engine.setRange(start, rangePanel->endPassage()))
        return false;
    m_running = true;
    updateButtons();
    if (hideMainWindow)
        hideMainWindow(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    takeOptions();
    return true;
}

void TFrmPrint::finishJob(bool pdfBatch)
{
    m_engine.endJob();
    m_running = false;
    updateButtons();
    if (!pdfBatch) {
        m_preview->hide();
        hide();
    }
    if (restoreMainWindow)
        restoreMainWindow(pdfBatch);
}

void TFrmPrint::BBpreviewClick()
{
    if (!startJob())
        return;
    const int dpi = m_printer->resolution();
    const QSize page = m_printer->pageLayout().fullRectPixels(dpi).size();
    m_preview->startPreview(page, dpi);
    // The job stays open for "&Next Pg" until the preview closes.
}

void TFrmPrint::BBprintClick()
{
    if (!hasPrinter()) {
        if (messages)
            messages->warning(
                QStringLiteral("No printer is set up. \"Setup\" chooses a printer or a file; "
                               "\"Save as\" writes the range as a PDF file."));
        return;
    }
    if (!startJob())
        return;
    m_printer->setFullPage(true);
    const bool printed = m_engine.printTo(*m_printer) >= 0;
    finishJob(false);
    if (!printed && messages)
        messages->error(QStringLiteral("Print Error ") + windowTitle());
}

void TFrmPrint::cancelClicked()
{
    if (m_running && m_engine.pdfBatchRunning()) {
        m_stopBatch = true; // after the chapter being written
        return;
    }
    if (m_running) {
        m_preview->close();
        return;
    }
    hide();
    if (restoreMainWindow)
        restoreMainWindow(false);
}

void TFrmPrint::pdfBatchClicked()
{
    if (m_running || m_engine.busy())
        return;
    QString dir = pdfFolder;
    if (dir.isEmpty()) {
        dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Pdf"));
        if (dir.isEmpty())
            return;
        pdfFolder = dir;
    }
    // The chapters of the range (the whole text without a valid range).
    qint32 from = 0;
    qint32 to = std::numeric_limits<qint32>::max();
    if (rangeValid() && m_engine.setRange(rangePanel->startPassage(), rangePanel->endPassage())) {
        from = m_engine.rangeStart();
        to = m_engine.rangeEnd();
    }
    m_running = true;
    m_stopBatch = false;
    updateButtons();
    cancelButton->setEnabled(true); // stops the batch
    if (hideMainWindow)
        hideMainWindow(true);
    takeOptions();
    const QSize page = m_printer->pageLayout().fullRectPixels(kPdfResolution).size();
    QStringList failed;
    const int written = m_engine.pdfBatch(
        dir, page, kPdfResolution, from, to,
        [this](int done, int total) {
            progressBar->setValue(total > 0 ? done * 100 / total : 100);
            pageLabel->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
            // The user's own events too: "&Cancel " stops the batch between chapters.
            QCoreApplication::processEvents();
            return !m_stopBatch;
        },
        &failed);
    if (m_stopBatch)
        pageLabel->setText(QStringLiteral("stopped: %1 files").arg(written));
    finishJob(true);
    for (const QString &path : failed)
        if (messages)
            messages->error(QStringLiteral("Write Error ") + path);
}

void TFrmPrint::saveAsPdf()
{
    if (m_running || m_engine.busy() || !rangeValid())
        return;
    const TPassageRef start = rangePanel->startPassage();
    const TPassageRef end = rangePanel->endPassage();
    QString path = savePdfPath;
    if (path.isEmpty()) {
        QString name = (start.Bks + QString::number(start.Chapter)).toLower();
        if (end.Bks != start.Bks || end.Chapter != start.Chapter)
            name += QLatin1Char('-') + (end.Bks + QString::number(end.Chapter)).toLower();
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as"),
                                            name + QStringLiteral(".pdf"),
                                            QStringLiteral("PDF file (*.pdf)"));
        if (path.isEmpty())
            return;
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
    }
    if (!startJob())
        return;
    const QSize page = m_printer->pageLayout().fullRectPixels(kPdfResolution).size();
    const QString title = rangePanel->boxText(start).trimmed() + QStringLiteral(" - ") +
                          rangePanel->boxText(end).trimmed();
    const bool ok = m_engine.writePdf(path, title, m_engine.rangeStart(), m_engine.rangeEnd(), page,
                                      kPdfResolution);
    progressBar->setValue(100);
    finishJob(false);
    if (!ok && messages)
        messages->error(QStringLiteral("Write Error ") + path);
}

void TFrmPrint::setupClicked()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.exec();
    refreshCaption();
}

} // namespace zep
