#pragma once
// The Help menu's switch of the anonymous usage report.
#include <functional>

class QAction;
class QMenu;

namespace pixmora {

class TThreadedChecker;

// A checkable "Send Anonymous Usage Report" item of `menu` (fixed English text, off
// until the user turns it on). Its tooltip is the exact text that would be sent,
// renewed whenever the menu opens; toggling it writes the settings file and tells the
// running checker, if any. Under DO_NOT_TRACK=1 it stays off and disabled.
QAction* AddUsageReportAction(QMenu* menu, std::function<TThreadedChecker*()> checker);

} // namespace pixmora
