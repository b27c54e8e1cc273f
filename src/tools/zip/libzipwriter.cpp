#include "tools/zip/zipfunctions.h"

#include <zip.h>

#include <memory>

namespace zep {

namespace {

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct SourceFreer
{
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};

QString zipMessage(zip_error_t *err)
{
    return QString::fromLocal8Bit(zip_error_strerror(err));
}

void reportProgress(zip_t *, double done, void *state)
{
    const auto *progress = static_cast<const ZipProgress *>(state);
    if (progress && *progress)
        (*progress)(qBound(0, int(done * 100.0), 100));
}

int reportCancel(zip_t *, void *state)
{
    const auto *cancelled = static_cast<const ZipCancelled *>(state);
    return cancelled && *cancelled && (*cancelled)() ? 1 : 0;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool build(const QList<QByteArray> &names, const QList<QByteArray> &contents, QByteArray &bytes,
           QString *error, const ZipProgress &progress, const ZipCancelled &cancelled)
{
    // Outlives the archive, which reports through it while it is closed.
    ZipProgress callback = progress;
    ZipCancelled stop = cancelled;
    zip_error_t err;
    zip_error_init(&err);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &err));
    if (!buffer) {
        const QString text = zipMessage(&err);
        zip_error_fini(&err);
        return fail(error, text);
    }
    zip_source_keep(buffer.get()); // the archive's close must not free the bytes we read back
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &err));
    if (!archive) {
        zip_source_free(buffer.get()); // drop the reference kept for the archive
        const QString text = zipMessage(&err);
        zip_error_fini(&err);
        return fail(error, text);
    }
    zip_error_fini(&err);

    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QByteArray &data = contents[i];
        zip_source_t *src =
            zip_source_buffer(archive.get(), data.constData(), zip_uint64_t(data.size()), 0);
        const QByteArray &name = names[i];
        const zip_int64_t index = src ? zip_file_add(archive.get(), name.constData(), src,
                                                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                      : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            return fail(error, QString::fromLocal8Bit(zip_strerror(archive.get())));
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }

    if (callback)
        zip_register_progress_callback_with_state(archive.get(), 0.01, reportProgress, nullptr,
                                                  &callback);
    if (stop)
        zip_register_cancel_callback_with_state(archive.get(), reportCancel, nullptr, &stop);
    if (zip_close(archive.get()) != 0)
        return fail(error, stop && stop() ? QStringLiteral("cancelled")
                                          : QString::fromLocal8Bit(zip_strerror(archive.get())));
    (void)archive.release(); // closed: nothing left to discard

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer.get()) != 0)
        return fail(error,
                    QString::fromLocal8Bit(zip_error_strerror(zip_source_error(buffer.get()))));
    bytes.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), st.size);
    zip_source_close(buffer.get());
    if (got != zip_int64_t(st.size))
        return fail(error, QStringLiteral("the archive could not be read back"));
    if (callback)
        callback(100);
    return true;
}

} // namespace

} // namespace zep

extern "C" Q_DECL_EXPORT const zep::ZipFunctions zephalon_zip_functions = {zep::build};
