#include "mainwin/imagesave.h"

#include "core/messages.h"

#include <QFileDialog>
#include <QImage>

namespace zep {

void saveImageAsPng(QWidget *parent, const QImage &image, const QString &suggestedName,
                    MessageSink &messages)
{
    QFileDialog dialog(parent, QStringLiteral("Save as"), QString(),
                       QStringLiteral("PNG image (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (!image.save(path, "PNG"))
        messages.error(QStringLiteral("Write Error ") + path);
}

} // namespace zep
