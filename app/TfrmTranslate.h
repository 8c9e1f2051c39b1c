#pragma once
// The language translator: lists every English text of the program (the embedded
// reference table), shows the English text and the translation of the chosen entry,
// and reads and writes language files. Shown modally by the editor's Translate
// command, which reloads the language table afterwards.
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPixmap;
class QPlainTextEdit;
class QToolButton;
class QTreeView;

namespace pixmora {

class TranslationModel;

struct TranslationEntry {
    std::string Key;
    std::string English;
    QString Translation; // empty when untranslated; never holds a line break
};

// The questions, file dialogs and the beep of the window; tests replace them.
struct TTranslatePrompts {
    std::function<bool(QWidget* owner, const std::string& text)> query;
    std::function<void(QWidget* owner, const std::string& text)> warning;
    // File dialogs with the filter and default extension; empty when cancelled.
    std::function<std::string(QWidget* owner, const std::string& filter, const std::string& ext)>
        openFile;
    std::function<std::string(QWidget* owner, const std::string& filter, const std::string& ext)>
        saveFile;
    std::function<void()> beep;

    static TTranslatePrompts System();
};

// The event type (3480) posted to the editor window after every save.
int LanguageSavedEvent();

class TfrmTranslate : public QDialog {
public:
    static constexpr const char* kProgramTitle = "Zentrox Pixmora v2.7";

    // `filePath`: the language file to edit; by default the one the program loaded.
    explicit TfrmTranslate(QWidget* parent = nullptr,
                           TTranslatePrompts prompts = TTranslatePrompts::System(),
                           std::optional<std::string> filePath = std::nullopt);
    ~TfrmTranslate() override;

    // --- operations ---
    void ShowEntry(int index);
    bool CommitTranslation();
    bool LoadTranslationFile(const std::string& path);
    bool SaveTranslationFile(const std::string& path);
    void UpdateHint();

    // --- commands of the buttons and menus ---
    void Open();
    void Save();
    void SaveAs();
    void StepLast();
    void StepNext();
    void Find();
    bool FindNext(const QString& text);
    void Clear();
    void HideTranslated();

    // --- state ---
    const std::vector<TranslationEntry>& Entries() const { return entries_; }
    const std::string& FilePath() const { return filePath_; }
    bool Modified() const { return modified_; }
    int LastMatch() const { return lastMatch_; }
    int TranslatedCount() const { return translatedCount_; }
    // The selected entry, -1 when none.
    int Selected() const;
    bool IsHidden(int index) const;
    QDialog* FindDialog() const { return findDialog_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void SetTexts();
    void LoadReferenceTable();
    void Step(int direction);
    int FirstShown() const;
    void NotifyOtherWindows();
    void OnTextEdited();
    void SyncReadOnly();
    QString CellText(int row, int column) const;

    TTranslatePrompts prompts_;
    std::vector<TranslationEntry> entries_;
    std::string filePath_;
    bool modified_ = false;
    int lastMatch_ = -1;
    int translatedCount_ = 0;
    bool closing_ = false;
    QString savedDisplayName_;

    TranslationModel* model_ = nullptr;
    QLabel* imgLogo_ = nullptr;
    QLabel* lblHint_ = nullptr;
    QToolButton* btnOpen_ = nullptr;
    QToolButton* btnSave_ = nullptr;
    QToolButton* btnSaveAs_ = nullptr;
    QToolButton* btnLast_ = nullptr;
    QToolButton* btnNext_ = nullptr;
    QToolButton* btnSearch_ = nullptr;
    QCheckBox* chkHideTranslated_ = nullptr;
    QTreeView* TranslateTree_ = nullptr;
    QMenu* PopupTree_ = nullptr;
    QAction* mnuClear_ = nullptr;
    QAction* mnuFind_ = nullptr;
    QLabel* lblEnglish_ = nullptr;
    QPlainTextEdit* txtEnglish_ = nullptr;
    QLabel* lblLocal_ = nullptr;
    QPlainTextEdit* txtNew_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QDialog* findDialog_ = nullptr;
    QLineEdit* txtFind_ = nullptr;
};

// Runs `apply` whenever `window` receives QEvent::LanguageChange.
void OnLanguageChange(QWidget* window, std::function<void()> apply);
// Loads the language table again, from its defaults up (a translation cleared in the
// translator shows English at once), and sends QEvent::LanguageChange to `window`.
void ReloadLanguage(QWidget* window);

// The logo of the translator's tip panel and window icon (48 × 48, with a 96 × 96
// form for high-density screens).
QPixmap TranslatorLogo(qreal devicePixelRatio = 1.0);

} // namespace pixmora
