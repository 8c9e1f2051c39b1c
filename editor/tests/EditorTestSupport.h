/*
 * Supplies EditorTest, a fixture that builds a real TfrmPicDesigner for every test and swaps each
 * of its prompts for a lambda that reads answers from, or records messages in, the PromptLog
 * member. SetUp points TMP and XDG_DATA_HOME at the test's QTemporaryDir before the window exists,
 * clears both clipboards, then shows the window and waits until it is exposed. Picture,
 * WritePicture and Open build a patterned picture, save it into that folder and feed its path to
 * the Open command through the answer queue. Tests queue their answers first, then run the
 * command.
 */
#pragma once
// An editor window under test: questions and file dialogs answered from queues, a
// private temporary folder for undo snapshots and a fixed "random" position.
#include "Scene.h"
#include "TfrmPicDesigner.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace pixmora::test {

// Answer queues are consumed front first; the vectors keep every message in the order shown.
struct PromptLog {
    std::deque<std::string> openAnswers;
    // An empty entry and an empty queue both answer the save dialog as cancelled.
    std::deque<std::optional<std::pair<std::string, int>>> saveAnswers;
    bool queryAnswer = true;
    std::vector<std::string> queries, warnings, infos, urls;
    std::vector<std::pair<std::string, std::string>> programs;
    int openAsked = 0;
    // Any negative value, not only -1, makes random return n - 1.
    int randomValue = 0; // -1: n - 1
};

// Each pixel is base plus x * 7 + y * 13 in the low 24 bits, with base's alpha kept: base
// 0xFF336699 at (1, 1) adds 20, giving 0xFF3366AD. A carry may cross from blue into green;
// anything past 24 bits is masked off.
inline TSceneBitmap Picture(int w, int h, TColor32 base = 0xFF336699) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       (base & 0xFF000000u) | ((base + uint32_t(x * 7 + y * 13)) & 0xFFFFFFu));
    b.Changed();
    return b;
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        // Undo snapshots and downloaded packs go to this test's own folders.
        qputenv("TMP", temp_.path().toUtf8());
        qputenv("XDG_DATA_HOME", (temp_.path() + "/data").toUtf8());
        // Both clipboards are process-wide, so a copy made by an earlier test could otherwise be
        // pasted here.
        TfrmPicDesigner::ObjectClipboard().clear();
        QApplication::clipboard()->clear();
        // Thumbnails of every look would be built for each test's empty folder; the
        // effect list has tests of its own.
        TEditorCommandTable table = DefaultEditorCommandTable();
        table.fillEffectList = nullptr;
        w_ = std::make_unique<TfrmPicDesigner>(std::move(table));
        TEditorPrompts& p = w_->Prompts();
        p.openPicture = [this](QWidget*, const std::string&) {
            ++log_.openAsked;
            // When the queue is empty the dialog answers with an empty path, and openAsked still
            // counts the call.
            if (log_.openAnswers.empty()) return std::string();
            std::string s = log_.openAnswers.front();
            log_.openAnswers.pop_front();
            return s;
        };
        p.savePicture = [this](QWidget*, const std::string&,
                               const std::string&) -> std::optional<std::pair<std::string, int>> {
            if (log_.saveAnswers.empty()) return std::nullopt;
            auto a = log_.saveAnswers.front();
            log_.saveAnswers.pop_front();
            return a;
        };
        p.query = [this](QWidget*, const std::string& t) {
            log_.queries.push_back(t);
            return log_.queryAnswer;
        };
        p.warning = [this](QWidget*, const std::string& t) { log_.warnings.push_back(t); };
        p.info = [this](QWidget*, const std::string& t) { log_.infos.push_back(t); };
        p.openUrl = [this](const std::string& u) { log_.urls.push_back(u); };
        p.runProgram = [this](const std::string& path, const std::string& params) {
            log_.programs.emplace_back(path, params);
            return 0;
        };
        p.random = [this](int n) { return log_.randomValue < 0 ? n - 1 : log_.randomValue; };
        w_->show();
        // The window has to be on screen first, so that sizes read in tests such as
        // SetBackgroundSize are real ones.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    }

    void TearDown() override {
        log_.queryAnswer = true;
        // The window goes first because the prompt lambdas capture this and read log_.
        w_.reset();
    }

    // Resizes the window so that the scene's background is w × h.
    void SetBackgroundSize(int w, int h) {
        TScene* scene = w_->Scene();
        // This assumes the scene grows one for one with the window: scene 600 × 400 and a wanted
        // 700 × 450 give a delta of 100 × 50.
        const QSize delta = QSize(w, h) - scene->size();
        w_->resize(w_->size() + delta);
        // QTRY_COMPARE keeps processing events until the layout settles or its timeout runs out.
        QTRY_COMPARE(scene->size(), QSize(w, h));
        QApplication::processEvents();
    }

    std::string WritePicture(const std::string& name, const TSceneBitmap& picture) {
        // QImage::save picks the format from the file suffix, so the name decides PNG or BMP.
        const std::string path = (temp_.path() + "/" + QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(picture.Image().save(QString::fromStdString(path)));
        return path;
    }

    // Opens a picture through the Open command.
    void Open(const TSceneBitmap& picture) {
        log_.openAnswers.push_back(
            WritePicture("open" + std::to_string(opened_++) + ".png", picture));
        w_->OpenPicture();
    }

    TImageObject& Canvas() { return *w_->RootImage(); }

    // Members are destroyed in reverse order, so the folder outlives the window even without
    // TearDown.
    QTemporaryDir temp_;
    PromptLog log_;
    std::unique_ptr<TfrmPicDesigner> w_;
    int opened_ = 0;
};

} // namespace pixmora::test
