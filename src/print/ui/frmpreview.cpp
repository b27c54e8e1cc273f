#include "print/ui/frmpreview.h"

#include "app/settings.h"
#include "print/print1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

constexpr int kGridWidth = 110 + 70 + 4;

const char *const kRowNames[TfrmPreview::kParameterRows] = {"X0",
                                                            "X1",
                                                            "X2",
                                                            "X3",
                                                            "X4",
                                                            "X5",
                                                            "X6",
                                                            "Y0",
                                                            "Y1",
                                                            "Y2",
                                                            "Y3",
                                                            "dY separator line",
                                                            "dY upper space",
                                                            "dY under space",
                                                            "X separator in promile"};

} // namespace

TfrmPreview::TfrmPreview(TPrint1 &engine, TSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_settings(settings)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *bar = new QToolBar(this);
    tbStart = new QToolButton(bar);
    tbStart->setObjectName(QStringLiteral("tbStart"));
    tbStart->setText(QStringLiteral("&Start"));
    tbNext = new QToolButton(bar);
    tbNext->setObjectName(QStringLiteral("tbNext"));
    tbNext->setText(QStringLiteral("&Next Pg"));
    bar->addWidget(tbStart);
    bar->addWidget(tbNext);
    connect(tbStart, &QToolButton::clicked, this, &TfrmPreview::StartClick);
    connect(tbNext, &QToolButton::clicked, this, &TfrmPreview::NextClick);

    parameterGrid = new QTableWidget(kParameterRows, 2, this);
    parameterGrid->setObjectName(QStringLiteral("parameterGrid"));
    parameterGrid->horizontalHeader()->hide();
    parameterGrid->verticalHeader()->hide();
    parameterGrid->setColumnWidth(0, 110);
    parameterGrid->setColumnWidth(1, 70);
    parameterGrid->setFixedWidth(kGridWidth);
    parameterGrid->installEventFilter(this);
    connect(parameterGrid, &QTableWidget::cellClicked, this, [this] { storeParameters(); });

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setFixedWidth(kGridWidth);

    pageImage = new QLabel(this);
    pageImage->setObjectName(QStringLiteral("pageImage"));
    pageImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *left = new QVBoxLayout;
    left->addWidget(bar);
    left->addWidget(parameterGrid, 1);
    left->addWidget(progressBar);
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(kGridMargin / 2, kGridMargin / 2, 0, 0);
    main->setSpacing(kGridMargin);
    main->addLayout(left);
    main->addWidget(pageImage, 1);
    fillParameters();
}

double TfrmPreview::scaleFor(QSize pagePixels) const
{
    if (pagePixels.width() <= 0 || pagePixels.height() <= 0)
        return 1.0;
    const double byHeight = height() / double(pagePixels.height());
    const double byWidth =
        (width() - parameterGrid->width() - kGridMargin) / double(pagePixels.width());
    return std::max(0.01, std::min(byHeight, byWidth));
}

void TfrmPreview::fillParameters()
{
    const LayoutKind kind = m_engine.printPreset();
    LayoutGeometry &g = m_settings.baseGeometry(kind);
    QList<int> values;
    for (int i = 0; i < 7; ++i)
        values << g.Wxa[size_t(i)];
    for (int i = 0; i < 4; ++i)
        values << g.Wya[size_t(i)];
    values << TPrint1::dySeparator(g) << TPrint1::dyUpper(g) << TPrint1::dyUnder(g)
           << int(std::lround(m_engine.separator[size_t(kind)] * 1000));
    for (int r = 0; r < kParameterRows; ++r) {
        auto *name = new QTableWidgetItem(QString::fromLatin1(kRowNames[r]));
        name->setFlags(Qt::ItemIsEnabled);
        parameterGrid->setItem(r, 0, name);
        parameterGrid->setItem(r, 1, new QTableWidgetItem(QString::number(values[r])));
    }
}

void TfrmPreview::storeParameters()
{
    const LayoutKind kind = m_engine.printPreset();
    LayoutGeometry &g = m_settings.baseGeometry(kind);
    auto value = [this](int row, int fallback) {
        const QTableWidgetItem *it = parameterGrid->item(row, 1);
        bool ok = false;
        const int v = it ? it->text().trimmed().toInt(&ok) : 0;
        return ok ? v : fallback;
    };
    for (int i = 0; i < 7; ++i)
        g.Wxa[size_t(i)] = value(i, g.Wxa[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        g.Wya[size_t(i)] = value(7 + i, g.Wya[size_t(i)]);
    TPrint1::dySeparator(g) = value(11, TPrint1::dySeparator(g));
    TPrint1::dyUpper(g) = value(12, TPrint1::dyUpper(g));
    TPrint1::dyUnder(g) = value(13, TPrint1::dyUnder(g));
    const int promille = value(14, int(std::lround(m_engine.separator[size_t(kind)] * 1000)));
    // A band of nothing or of everything leaves no room for one side.
    m_engine.separator[size_t(kind)] = std::clamp(promille, 0, 1000) / 1000.0;
    m_settings.Rescale(LayoutKind(kind), 1.0);
}

void TfrmPreview::startPreview(QSize pagePixels, int dpiX)
{
    m_page = pagePixels;
    m_dpi = dpiX;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        const int w = desk.width() <= 1024 ? screen->geometry().width() : 1024;
        setGeometry(desk.left(), desk.top(), w, desk.height());
    }
    fillParameters();
    show();
    raise();
    m_engine.endJob();
    m_engine.beginPreview(m_page, m_dpi, scaleFor(m_page));
    NextClick();
}

void TfrmPreview::StartClick()
{
    storeParameters();
    m_engine.endJob();
    m_engine.beginPreview(m_page, m_dpi, scaleFor(m_page));
    NextClick();
}

void TfrmPreview::NextClick()
{
    if (m_engine.previewNextPage())
        showPage();
    tbNext->setEnabled(m_engine.busy() && !m_engine.done());
}

void TfrmPreview::showPage()
{
    pageImage->setPixmap(QPixmap::fromImage(m_engine.previewImage()));
}

bool TfrmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parameterGrid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            StartClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPreview::closeEvent(QCloseEvent *event)
{
    m_engine.endJob();
    QWidget::closeEvent(event);
    if (onClosed)
        onClosed();
}

} // namespace zep
