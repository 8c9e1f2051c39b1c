/*
 * Shows QMessageBox dialogs and opens URLs or files through the desktop. OpenUrl sends text that
 * looks like a URL straight to the opener. Anything else is treated as a file path, and HTML files
 * fall back to starting a browser program when the desktop cannot open them.
 */
#include "ShellUtils.h"

#include "Language.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace pixmora {
namespace {

int ShowBox(QWidget* owner, QMessageBox::Icon icon, const std::string& caption,
            const std::string& text, QMessageBox::StandardButtons buttons) {
    // Without an owner, the box is parented to the active window, which may itself be null.
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                    owner ? owner : QApplication::activeWindow());
    return box.exec();
}

} // namespace

bool QueryBox(QWidget* owner, const std::string& text) {
    return ShowBox(owner, QMessageBox::Question, lang::STR_QUERY, text,
                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void WarningBox(const std::string& text) {
    ShowBox(nullptr, QMessageBox::Warning, lang::STR_WARN, text, QMessageBox::Ok);
}

void InfoBox(QWidget* owner, const std::string& text) {
    ShowBox(owner, QMessageBox::Information, "Information", text, QMessageBox::Ok);
}

void InfoBox(const std::string& text) {
    InfoBox(nullptr, text);
}

// Sends requests to QDesktopServices and QProcess; another DesktopOpener can be passed to OpenUrl
// in place of these.
DesktopOpener DesktopOpener::System() {
    return {[](const QUrl& url) { return QDesktopServices::openUrl(url); },
            [](const QString& program, const QStringList& args) {
                return QProcess::startDetached(program, args);
            }};
}

void OpenUrl(const std::string& target) {
    OpenUrl(target, DesktopOpener::System());
}

void OpenUrl(const std::string& target, const DesktopOpener& opener) {
    const QString text = QString::fromStdString(target);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    const QString lower = trimmed.toLower();
    // Text containing "://" or starting with "mailto:", in any case, is opened as a URL. Its
    // result is ignored, so no file fallback follows.
    if (lower.contains(u"://") || lower.startsWith(u"mailto:")) {
        opener.openUrl(QUrl::fromUserInput(trimmed));
        return;
    }
    const QFileInfo file(trimmed);
    // QFileInfo resolves a relative path against the working directory.
    if (opener.openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) return;
    const QString ext = file.suffix().toUpper();
    // Each browser command is tried in order until one starts; files with other extensions get no
    // fallback.
    if (ext == u"HTM" || ext == u"HTML") {
        for (const char* browser : {"sensible-browser", "x-www-browser"})
            if (opener.startProgram(browser, {file.absoluteFilePath()})) return;
    }
}

} // namespace pixmora
