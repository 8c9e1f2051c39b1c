#pragma once
// The editor's pictures page: a combo of the symbol list and the online picture
// packs above a three-column list of cells. The cells are built a few per turn of
// the event loop, so the window keeps answering while a pack is read; a
// double-click hands the cell's symbol or picture to the window.
#include "SceneBitmap.h"

#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace pixmora {

class ZipReader;

class TPicturesPage : public QWidget {
    Q_OBJECT
public:
    explicit TPicturesPage(QWidget* parent = nullptr);
    ~TPicturesPage() override;

    // A double-clicked symbol's path data, or a double-clicked pack picture.
    std::function<void(const std::string& pathData)> addSymbol;
    std::function<void(const TSceneBitmap& picture)> addPicture;
    // The download window of the online packs (true when it ends with OK).
    std::function<bool(QWidget* owner, const std::string& sourcePath,
                       const std::string& targetFile)>
        downloadPack;
    // A message for the window's status bar.
    std::function<void(const QString& text)> status;

    // Fills the combo (symbols, then the online packs) and shows the symbols.
    void Fill();
    // Chooses an entry of the combo (0 symbols, then the online packs); ignored while
    // a list is being built.
    void Choose(int index);
    bool Busy() const { return build_ != nullptr; }
    // Hands the cell's object to the window (double-click on a cell).
    void AddCell(QListWidgetItem* item);
    // The online pack names of the combo, in resource order.
    static std::vector<std::string> OnlinePackNames();
    void SetTexts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TBuild {
        bool symbols = true;
        bool mirrored = false;
        QSize cell;
        std::vector<std::string> paths;    // symbols
        std::vector<std::uint8_t> archive; // pack bytes, read by `zip`
        std::shared_ptr<ZipReader> zip;
        std::size_t next = 0;
    };
    void ShowSymbols();
    void ShowPack(const std::string& name, bool mirrored);
    void BuildNextCells();
    void Finish();
    void UpdateGrid();

    QComboBox* cmbAddPicture_;
    QListWidget* listPictures_;
    std::unique_ptr<TBuild> build_;
    int listIndex_ = -1;
    QSize cell_;
    std::vector<std::shared_ptr<TSceneBitmap>> cellPictures_;
};

} // namespace pixmora
