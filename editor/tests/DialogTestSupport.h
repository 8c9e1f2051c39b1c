#pragma once
// Driving modal dialogs from a test: the action runs once the dialog of type D is the
// active modal window; a dialog the action leaves open is rejected so exec() returns.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pixmora::test {

template <class D> void WhenModal(std::function<void(D&)> act, int triesLeft = 500) {
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act = std::move(act), triesLeft]() mutable {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            if (triesLeft > 0)
                WhenModal<D>(std::move(act), triesLeft - 1);
            else
                ADD_FAILURE() << "the expected dialog did not open";
            return;
        }
        act(*dlg);
        if (dlg->isVisible()) {
            ADD_FAILURE() << "the action left the dialog open";
            dlg->reject();
        }
    });
}

} // namespace pixmora::test
