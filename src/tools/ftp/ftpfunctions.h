#pragma once

#include "tools/upload.h"

namespace zep {

// The table of the FTP plugin (zephalon-ftp), the one part that links curl.
struct FtpFunctions
{
    // UploadFiles() past the checks of the settings, with the server's "ftp://host:port/".
    UploadResult (*upload)(const UploadSettings &settings, const QString &password,
                           const QString &baseUrl, const QStringList &paths,
                           UploadObserver *observer);
};

} // namespace zep

extern "C" const zep::FtpFunctions zephalon_ftp_functions;
