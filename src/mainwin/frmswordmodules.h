#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

namespace zep {

class MessageSink;

// Adds an installed SWORD Bible module to the program directory as the translation
// "<module>.t" (the data builder's own step, run beside the form) and removes translations
// from it again.
class TFrmSwordModules : public QDialog
{
    Q_OBJECT
public:
    TFrmSwordModules(MessageSink &messages, QString programDir, QWidget *parent = nullptr);
    ~TFrmSwordModules() override;

    // Lists the installed modules and the translations of the program directory again.
    void refresh();
    bool busy() const { return m_worker != nullptr; }
    // The translation directories "<name>.t" of the program directory, by name.
    QStringList translations() const;

    // Adds the module chosen in the list beside the form; busy() until it is done.
    void addSelectedModule();
    // Removes the translation chosen in the list after the user confirms.
    void removeSelectedTranslation();

    // True for a name that can only mean a file directly inside the program directory.
    static bool isPlainTranslationName(const QString &name);

Q_SIGNALS:
    // The set of translations in the program directory changed.
    void translationsChanged();

protected:
    void reject() override;

private:
    void finishAdd(const QString &module, bool ok, const QStringList &lines);
    void updateButtons();

    MessageSink &m_messages;
    QString m_programDir;
    QTreeWidget *m_modules = nullptr;
    QListWidget *m_translations = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_close = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QThread *m_worker = nullptr;
};

} // namespace zep
