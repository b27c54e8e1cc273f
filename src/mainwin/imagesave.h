#pragma once

#include <QString>

class QImage;
class QWidget;

namespace zep {

class MessageSink;

// Asks where to save `image` as a PNG ("Save as", `suggestedName` preselected) and writes it;
// a file that cannot be written is reported as "Write Error <path>".
void saveImageAsPng(QWidget *parent, const QImage &image, const QString &suggestedName,
                    MessageSink &messages);

} // namespace zep
