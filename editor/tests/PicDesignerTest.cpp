#include "TfrmPicDesigner.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace pixmora;

TEST(PicDesigner, OpensWithTitleAndSize) {
    TfrmPicDesigner w;
    EXPECT_EQ(w.windowTitle(), "Zentrox Pixmora v2.7");
    EXPECT_EQ(w.size(), QSize(1080, 707));
    EXPECT_EQ(w.minimumSize(), QSize(800, 580));
}
