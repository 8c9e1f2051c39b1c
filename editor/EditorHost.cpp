/*
 * Builds the desktop set of editor prompts, each a lambda over Qt's file dialogs, the shared
 * message boxes, URL opening, program running and Qt's global random generator. The two file
 * dialogs turn the editor's bar-separated filter strings into Qt's filter syntax.
 */
#include "EditorHost.h"

#include "Language.h"
#include "QtText.h"
#include "ShellUtils.h"
#include "SysUtils.h"

#include <QFileDialog>
#include <QRandomGenerator>

namespace pixmora {

TEditorPrompts DefaultEditorPrompts() {
    TEditorPrompts p;
    p.openPicture = [](QWidget* owner, const std::string& filter) {
        // "Images|*.bmp;*.jpg" → "Images (*.bmp *.jpg)"
        QString f = Q(filter);
        const int bar = f.indexOf('|');
        if (bar >= 0) f = f.left(bar) + " (" + f.mid(bar + 1).replace(';', ' ') + ")";
        // Cancel gives an empty string, which is how callers tell that no file was chosen.
        return QFileDialog::getOpenFileName(owner, Q(lang::STR_OPEN_PIC), QString(), f)
            .toStdString();
    };
    p.savePicture = [](QWidget* owner, const std::string& folder,
                       const std::string& filter) -> std::optional<std::pair<std::string, int>> {
        // "A (*.png)|*.png|B|*.jpg;*.jpeg" → Qt filters from the descriptions.
        QStringList parts = Q(filter).split('|');
        QStringList filters;
        // Parts are read in pairs; a trailing description without patterns is dropped.
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString desc = parts[i];
            // A description that already names its patterns, such as "A (*.png)", is used as it
            // is.
            if (!desc.contains('(')) desc += " (" + parts[i + 1].replace(';', ' ') + ")";
            filters << desc;
        }
        QString selected = filters.value(0);
        const QString name = QFileDialog::getSaveFileName(owner, Q(lang::STR_SAVE_PIC), Q(folder),
                                                          filters.join(";;"), &selected);
        if (name.isEmpty()) return std::nullopt;
        // The index is found by matching the selected text in the list and adding one to make it
        // 1-based; an unmatched text gives 0.
        return std::make_pair(name.toStdString(), int(filters.indexOf(selected)) + 1);
    };
    p.query = [](QWidget* owner, const std::string& text) { return QueryBox(owner, text); };
    p.warning = [](QWidget*, const std::string& text) { WarningBox(text); };
    p.info = [](QWidget* owner, const std::string& text) { InfoBox(owner, text); };
    p.openUrl = [](const std::string& target) { OpenUrl(target); };
    p.runProgram = [](const std::string& path, const std::string& parameters) {
        return RunProgram(path, parameters, 1);
    };
    // Zero or a negative n gives 0 without calling bounded.
    p.random = [](int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; };
    return p;
}

} // namespace pixmora
