#pragma once

#include <QString>
#include <QUrl>

namespace zep {

class MessageSink;

// The web page of program updates (Help menu). The address is a setting, so it is outside
// input: only an http or https address is handed to the desktop's handler.
// The address as a web URL; invalid unless http or https with a host.
QUrl updatesWebAddress(const QString &setting);
// "ZEP updates - " + the address as the user reads it ("zephalon.org/updates").
QString updatesCaption(const QString &setting);
// Opens the page with the system's default handler; a setting that is no web address is
// reported and nothing runs. True when the page was handed on.
bool openUpdatesPage(const QString &setting, MessageSink &messages);

} // namespace zep
