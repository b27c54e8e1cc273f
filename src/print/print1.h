#pragma once

#include "app/settings.h"
#include "display/colours.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "notes/trnnote.h"
#include "textdb/passageref.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace zep {

class NotesSlots;
class TintLin;
class TranslationSlots;
class Twtext;

// Page geometry of one job, in device pixels.
struct TPageGeometry
{
    static constexpr int kOffsetX = 150; // printing offsets, whatever the printer reports
    static constexpr int kOffsetY = 75;
    static constexpr int kMaxColumns = 10;

    double s = 1.0; // device pixels per layout unit (1/600 inch)
    int pageWidth = 0;
    int pageHeight = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int leftEdge = 0;
    int topEdge = 0;
    int rightEdge = 0;
    int bottomEdge = 0;
    int columns = 0;
    int bandStart = 0;
    int columnWidth = 0;
    std::array<int, kMaxColumns> columnLeft{};
    int textLeft = 0;
    int textRight = 0;
    int firstLine = 0;

    // One layout value in device pixels.
    int px(int units) const;
};

// What a column of the translations panel shows: a translation (slot) or a notes source.
struct TPrintColumn
{
    QString name;
    char kind = TtrnNote::Translation;
    int slot = 0; // translation slot for kind T
};

// One made page.
struct TPrintPage
{
    int number = 0;
    bool emitted = false; // drawn (not skipped by the even/uneven choice)
    qint32 firstPlace = 0;
    qint32 lastPlace = 0;
    int lines = 0;
    QString label; // the passage label at its top
};

// The print engine: page geometry and the page loop over a passage range. Interlinear lines
// come from its own layout engine (printer output kind), translation columns are laid
// out beside them; every page gets its passage label and a footer naming the texts.
class TPrint1
{
public:
    enum Pages { Even = 0, Uneven = 1, Both = 2 };
    static constexpr int kLayoutUnitsPerInch = 600;
    static constexpr int kFooterHeight = 50;   // layout units
    static constexpr int kLabelHeight = 70;    // layout units, passage label
    static constexpr int kHeadingHeight = 100; // layout units, heading lines
    static constexpr int kMaxChapters = 1501;
    static constexpr WinColour kRuleColour = 0xEAEAEA;
    static constexpr WinColour kFooterColour = 0x808080;
    static constexpr WinColour kMarkerColour = 0x0000FF;

    // Printing lays out and draws with an engine and a renderer of its own, so a job never
    // disturbs what the windows have laid out; `prepareRenderer` gives the renderer the
    // windows' text conversions.
    TPrint1(TintLin &intLin, TSettings &settings, TranslationSlots *translations = nullptr,
            const std::function<void(TRenderTxt &)> &prepareRenderer = {});
    ~TPrint1();
    TPrint1(const TPrint1 &) = delete;
    TPrint1 &operator=(const TPrint1 &) = delete;

    // The geometry rules: `g` the kind's layout values, `pagePixels` the physical page.
    static TPageGeometry pageGeometry(const LayoutGeometry &g, double separator, int columns,
                                      bool rightToLeft, int dpiX, QSize pagePixels);

    // --- Job options ---
    LayoutKind printKind = LayoutKind::PrintPresetA; // preset "A" or "B"
    // The preset a job uses: "A" unless "B" was chosen.
    LayoutKind printPreset() const
    {
        return printKind == LayoutKind::PrintPresetB ? LayoutKind::PrintPresetB
                                                     : LayoutKind::PrintPresetA;
    }
    int pages = Both;
    // Share of the right edge given to the translation band, per print kind.
    std::array<double, kLayoutKinds> separator{0.3, 0.3, 0.3};
    // The "dY separator line", "dY upper space" and "dY under space" values of a print kind.
    static int &dySeparator(LayoutGeometry &g) { return g.further[0]; }
    static int &dyUpper(LayoutGeometry &g) { return g.further[1]; }
    static int &dyUnder(LayoutGeometry &g) { return g.further[2]; }
    void setColumns(const QList<TPrintColumn> &columns); // at most 10 are kept
    // The verse-note stores notes columns are read from; without them they print empty.
    NotesSlots *notes = nullptr;
    const QList<TPrintColumn> &columns() const { return m_columns; }
    QString programIdentification() const;

    // --- Range ---
    // First place of the start verse and last place of the end verse; false when a passage
    // is not in the main text or the end lies before the start.
    bool setRange(const TPassageRef &start, const TPassageRef &end);
    void setRangePlaces(qint32 start, qint32 end);
    qint32 rangeStart() const { return m_rangeStart; }
    qint32 rangeEnd() const { return m_rangeEnd; }
    // Place of a verse marker, -1 when the passage is not in the main text.
    qint32 versePlace(const TPassageRef &p) const;
    // The last place of the verse starting at `place`.
    qint32 verseEnd(qint32 place) const;

    // --- Jobs ---
    // Prints the range on a paged device (printer or PDF writer) at its resolution; returns
    // the number of pages emitted, -1 when a job is already running or painting fails.
    int printTo(QPagedPaintDevice &device);
    // Preview: begins a job drawing into images of the content size x scale.
    bool beginPreview(QSize pagePixels, int dpiX, double scale);
    // Makes the next page into `image`; false when the range is done.
    bool previewNextPage();
    const QImage &previewImage() const { return m_image; }
    double previewScale() const { return m_previewScale; }
    void endJob();

    // The PDF batch: one file per chapter in `dir`, named by book abbreviation and chapter in
    // lower case, each titled with the book's name and chapter. `stopAt` chapters at most
    // (all when negative). Returns the number of files written; the paths that could not be
    // written go to `errors`.
    int pdfBatch(const QString &dir, QSize pagePixels, int dpiX, int stopAt = -1,
                 QStringList *errors = nullptr);
    // The batch over the chapters that fromPlace..toPlace touches. After each
    // chapter `next(done, total)` is asked whether to go on; a chapter is written whole or
    // not at all.
    int pdfBatch(const QString &dir, QSize pagePixels, int dpiX, qint32 fromPlace, qint32 toPlace,
                 const std::function<bool(int done, int total)> &next,
                 QStringList *errors = nullptr);
    // The places start..end as one PDF document at `path`, replaced whole; false when it
    // could not be written.
    bool writePdf(const QString &path, const QString &title, qint32 start, qint32 end,
                  QSize pagePixels, int dpiX);
    static QString pdfFileName(const QString &bookAbbr, int chapter);
    static QString pdfTitle(const QString &bookName, int chapter);

    // --- State ---
    bool busy() const { return m_busy; }
    bool preview() const { return m_preview; }
    bool pdfBatchRunning() const { return m_pdfBatch; }
    int pageNumber() const { return m_pageNumber; }
    // Where the layout engine stands (within a page).
    qint32 currentPlace() const;
    const TPageGeometry &geometry() const { return m_geo; }
    const QList<TPrintPage> &madePages() const { return m_pages; }
    // The range is laid out and no column has the rest of a verse left for the next page.
    bool done() const;

    // Reports: the page number being made, and progress 0..100.
    std::function<void(int page)> onPage;
    std::function<void(int percent)> onProgress;
    // Called between pages so a caller can process pending events.
    std::function<void()> onIdle;

private:
    struct ColumnState;

    void beginJob(QSize pagePixels, int dpiX);
    // False when the page placed nothing (it has no room for one line).
    bool makePage(QPainter &p, bool draw);
    bool textDone() const;   // between pages: the range is laid out
    bool layoutDone() const; // within a page: the engine passed the range end
    void applyJobState(QPainter *canvas, bool draw);
    bool columnsPending() const;
    void drawHeading(QPainter &p, int y, bool draw);
    void drawLabel(QPainter &p, qint32 first, qint32 last);
    void drawFooter(QPainter &p);
    void placeColumns(QPainter &p, int y, int lastChapter, int lastVerse, int lastBook, bool draw);
    void continueColumns(QPainter &p, bool draw);
    void placeNotes(QPainter &p, ColumnState &c, int lastChapter, int lastVerse, int lastBook,
                    bool draw);
    bool drawColumnVerse(QPainter &p, ColumnState &c, bool draw);
    QString chapterLabel(qint32 place) const;
    int bookOrder(const QString &code) const;
    void openColumns();
    void closeColumns();
    void reportProgress();

    TintLin &m_intLin;
    TRenderTxt m_render;
    TTxtDrw m_txtDrw;
    TSettings &m_settings;
    TranslationSlots *m_translations;
    std::unique_ptr<Twtext> m_wtext;
    QList<TPrintColumn> m_columns;
    std::array<std::unique_ptr<ColumnState>, TPageGeometry::kMaxColumns> m_state;

    TPageGeometry m_geo;
    qint32 m_rangeStart = 0;
    qint32 m_rangeEnd = -1;
    qint32 m_pageFirst = 0;
    int m_pageNumber = 1;
    int m_lineHeight = 1;
    bool m_busy = false;
    bool m_preview = false;
    bool m_pdfBatch = false;
    double m_previewScale = 1.0;
    QImage m_image;
    QList<TPrintPage> m_pages;
    LineOptions m_savedOptions;
    LineOptions m_options;
    TClientFlags m_flags;
    TDrawContext m_ctx;
    qint32 m_next = 0; // first place of the next page
    bool m_textEnded = false;
    int m_linesOnPage = 0;
    bool m_columnProgress = false;
};

} // namespace zep
