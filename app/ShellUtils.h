#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <string>

class QWidget;

// Message boxes and the desktop's opener: the parts of the system utilities that need
// widgets or a desktop session.
namespace pixmora {

// Modal question with OK and Cancel, question icon, caption = the language string
// STR_QUERY. True only for OK.
bool QueryBox(QWidget* owner, const std::string& text);

// Modal box with warning icon, caption = the language string STR_WARN.
void WarningBox(const std::string& text);

// Modal box with information icon and the caption "Information".
void InfoBox(QWidget* owner, const std::string& text);
void InfoBox(const std::string& text);

// How OpenUrl reaches the desktop; tests replace it.
struct DesktopOpener {
    // Opens an address or a local document with the desktop's handler (xdg-open).
    std::function<bool(const QUrl&)> openUrl;
    // Starts a program detached, with the arguments as given (no shell).
    std::function<bool(const QString& program, const QStringList& args)> startProgram;

    static DesktopOpener System();
};

// Opens an address or a document. Nothing happens for an empty or blank target. A
// target holding "://" (or starting with "mailto:") is an address for the desktop's
// URL handler; anything else is a local document for its file-type handler. When no
// handler can take a .htm or .html document, it goes to the system's web browser
// (sensible-browser, then x-www-browser), the Debian way of choosing one.
void OpenUrl(const std::string& target);
void OpenUrl(const std::string& target, const DesktopOpener& opener);

} // namespace pixmora
