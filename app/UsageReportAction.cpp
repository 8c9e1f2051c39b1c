/*
 * Adds a checkable usage-report item to a menu and wires it to the report settings and to a
 * checker supplied by the caller. Its tooltip is refreshed each time the menu opens, and each
 * toggle writes the setting before passing it on to the checker.
 */
#include "UsageReportAction.h"

#include "PixmoraSettings.h"
#include "SysUtils.h"
#include "TThreadedChecker.h"

#include <QAction>
#include <QMenu>

namespace pixmora {

QAction* AddUsageReportAction(QMenu* menu, std::function<TThreadedChecker*()> checker) {
    auto* action = menu->addAction(QStringLiteral("Send Anonymous Usage Report"));
    action->setObjectName("ActUsageReport");
    action->setCheckable(true);
    // qEnvironmentVariableIntValue gives 0 when DO_NOT_TRACK is unset or not a number, so only a
    // nonzero integer value disables the item.
    const bool allowed = !qEnvironmentVariableIntValue("DO_NOT_TRACK");
    action->setEnabled(allowed);
    action->setChecked(allowed && UsageReportEnabled());
    menu->setToolTipsVisible(true);
    // Each refresh asks UsageReportText for fresh text with a new UniqueTickCount, so the tooltip
    // changes between menu openings.
    auto refresh = [action] {
        action->setToolTip(QString::fromStdString(UsageReportText(UniqueTickCount())));
    };
    refresh();
    QObject::connect(menu, &QMenu::aboutToShow, action, refresh);
    // The checker function is called at toggle time, not now, so a checker started later is still
    // reached; a null function or a null result only updates the setting.
    QObject::connect(action, &QAction::toggled, action, [checker](bool on) {
        SetUsageReportEnabled(on);
        if (TThreadedChecker* c = checker ? checker() : nullptr) c->SetReportEnabled(on);
    });
    return action;
}

} // namespace pixmora
