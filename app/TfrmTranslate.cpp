/*
 * Edits a translation of every English text in the embedded reference table. entries_ holds each
 * entry's key, English text and translation, TranslationModel shows them as three columns, and the
 * text box under the list writes into the selected entry as the user types. Loading fills
 * translations from a language file's "language" section. Saving packs all entries into one file,
 * writes a time-stamped copy to the data folder and posts LanguageSavedEvent to another window
 * that has the program title. translatedCount_, modified_ and the selection stay in step because
 * ShowEntry and CommitTranslation are the only paths between the list and the boxes, and signal
 * blockers hide text set by the code from the edit handler. Questions, file dialogs and beeps go
 * through TTranslatePrompts.
 */
#include "TfrmTranslate.h"

#include "DebugLog.h"
#include "IniFile.h"
#include "Language.h"
#include "LanguageFile.h"
#include "LanguageFormat.h"
#include "Resources.h"
#include "ShellUtils.h"
#include "SysUtils.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace pixmora {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

const char* const kLanguageFileName = "language.znxlang";

std::string LanguageFilter() {
    // Builds "Language file|*.znxlang" from the default file name's suffix, so both filters follow
    // kLanguageFileName.
    return std::string("Language file|*") +
           QFileInfo(kLanguageFileName).suffix().prepend('.').toStdString();
}

std::string DefaultExtension() {
    // The same suffix with its dot, ".znxlang"; the save dialog drops the dot again.
    return QFileInfo(kLanguageFileName).suffix().prepend('.').toStdString();
}

// "Name|*.ext" as a Qt file-dialog filter.
QString QtFilter(const std::string& filter) {
    QStringList parts = Q(filter).split(u'|');
    // Only a "Name|pattern" pair is rewritten, e.g. "Language file|*.znxlang" becomes "Language
    // file (*.znxlang)"; any other string passes through unchanged.
    return parts.size() == 2 ? parts[0] + " (" + parts[1] + ")" : Q(filter);
}

// A translation never holds a line break: the lines typed are joined as they are.
QString JoinLines(QString text) {
    // Drops CR, LF and the Unicode line and paragraph separators, so "ab\ncd" is stored as "abcd".
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(QChar(0x2028));
    text.remove(QChar(0x2029));
    return text;
}

} // namespace

// The entry list as rows of three columns: index, English, translation.
class TranslationModel : public QAbstractTableModel {
public:
    // Keeps a reference to the translator's vector, not a copy, so the vector must outlive the
    // model; the translator signals row changes through RowChanged and AllChanged after writing
    // entries.
    explicit TranslationModel(std::vector<TranslationEntry>& entries, QObject* parent)
        : QAbstractTableModel(parent), entries_(entries) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: only the invisible root has children.
        return parent.isValid() ? 0 : int(entries_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(entries_.size())) return {};
        // Every cell asks for 24 pixels of height; the width is left to the view.
        if (role == Qt::SizeHintRole) return QSize(0, 24);
        // Tooltips carry the same text as the cell, so an elided long string can be read in full.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        const TranslationEntry& e = entries_[size_t(index.row())];
        switch (index.column()) {
        case 0:
            // Column 0 is the row's position in the vector, not the entry's key.
            return QString::number(index.row());
        case 1:
            return Q(e.English);
        default:
            return e.Translation;
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
        case 0:
            return Q(lang::STR_INDEX);
        case 1:
            return Q(lang::LBL_ENGLISH_STRING);
        default:
            return Q(lang::LBL_LOCAL_STRING);
        }
    }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 2)); }
    void AllChanged() {
        // Skipped when empty, since index(-1, 2) would be invalid.
        if (!entries_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 2));
    }

private:
    std::vector<TranslationEntry>& entries_;
};

namespace {

class LanguageChangeWatcher : public QObject {
public:
    LanguageChangeWatcher(QWidget* window, std::function<void()> apply)
        : QObject(window), apply_(std::move(apply)) {
        // The watcher is a child of the window, so it is deleted along with the window.
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a change on the watched window itself triggers apply; returning false lets the
        // window handle the event too.
        if (event->type() == QEvent::LanguageChange && watched == parent()) apply_();
        return false;
    }

private:
    std::function<void()> apply_;
};

} // namespace

void OnLanguageChange(QWidget* window, std::function<void()> apply) {
    new LanguageChangeWatcher(window, std::move(apply));
}

void ReloadLanguage(QWidget* window) {
    // Defaults first, so a key missing from the file shows its English text again instead of an
    // earlier translation.
    lang::ResetToDefaults();
    LoadLanguage();
    QEvent changed(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window, &changed);
}

int LanguageSavedEvent() {
    // Registered once in a function-local static; registerEventType uses the hint only when it is
    // free, so receivers must compare with this result rather than the literal.
    static const int type = QEvent::registerEventType(3480);
    return type;
}

QPixmap TranslatorLogo(qreal devicePixelRatio) {
    // Any ratio above 1 takes the large image.
    const bool large = devicePixelRatio > 1.0;
    QPixmap pixmap;
    if (auto res = FindResource(large ? "QRX_LOGO96" : "QRX_LOGO", "PNG"))
        pixmap.loadFromData(res->data(), uint(res->size()), "PNG");
    // An image 96 pixels wide gets ratio 96 / 48 = 2, so it fills the same 48 × 48 logical area as
    // the small one; a missing resource yields a null pixmap.
    if (large && !pixmap.isNull()) pixmap.setDevicePixelRatio(pixmap.width() / 48.0);
    return pixmap;
}

TTranslatePrompts TTranslatePrompts::System() {
    TTranslatePrompts p;
    p.query = [](QWidget* owner, const std::string& text) { return QueryBox(owner, text); };
    p.warning = [](QWidget* owner, const std::string& text) {
        QMessageBox::warning(owner, Q(lang::STR_WARN), Q(text));
    };
    p.openFile = [](QWidget* owner, const std::string& filter, const std::string&) {
        return QFileDialog::getOpenFileName(owner, Q(lang::BTN_OPEN), QString(), QtFilter(filter))
            .toStdString();
    };
    p.saveFile = [](QWidget* owner, const std::string& filter, const std::string& ext) {
        QFileDialog dialog(owner, Q(lang::BTN_SAVE_AS), QString(), QtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The extension arrives with its dot: ".znxlang".mid(1) gives "znxlang", which Qt appends
        // when the typed name has none.
        dialog.setDefaultSuffix(Q(ext).mid(1));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
    p.beep = [] { QApplication::beep(); };
    return p;
}

TfrmTranslate::TfrmTranslate(QWidget* parent, TTranslatePrompts prompts,
                             std::optional<std::string> filePath)
    : QDialog(parent), prompts_(std::move(prompts)) {
    setObjectName("frmTranslate");
    // Saved before SetTexts replaces the application display name; done and the destructor restore
    // it.
    savedDisplayName_ = QGuiApplication::applicationDisplayName();
    BuildWindow();
    SetTexts();
    LoadReferenceTable();
    // With no explicit path, the translator edits the language file the program currently uses.
    filePath_ = filePath ? *filePath : CurrentLanguageFile();
    LoadTranslationFile(filePath_);
    // Loading never counts as an edit, so the window starts unmodified.
    modified_ = false;
    DebugLog("No Need Save");
    // Installed on the application so Ctrl+F is seen before any child control handles it; the
    // destructor removes it.
    qApp->installEventFilter(this);
}

TfrmTranslate::~TfrmTranslate() {
    qApp->removeEventFilter(this);
    QGuiApplication::setApplicationDisplayName(savedDisplayName_);
}

void TfrmTranslate::BuildWindow() {
    // The window icon always uses the large logo, whatever the screen density.
    setWindowIcon(QIcon(TranslatorLogo(2.0)));
    resize(867, 580);
    setMinimumSize(780, 580);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* plTip = new QFrame(this);
    plTip->setObjectName("plTip");
    plTip->setFixedHeight(70);
    plTip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    plTip->setAutoFillBackground(true);
    QPalette tipPalette = plTip->palette();
    tipPalette.setColor(QPalette::Window, Qt::white);
    tipPalette.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    plTip->setPalette(tipPalette);
    auto* tipRow = new QHBoxLayout(plTip);
    tipRow->setContentsMargins(11, 10, 11, 10);
    tipRow->setSpacing(12);
    imgLogo_ = new QLabel(plTip);
    imgLogo_->setObjectName("imgLogo");
    imgLogo_->setFixedSize(48, 48);
    imgLogo_->setPixmap(TranslatorLogo(devicePixelRatioF()));
    tipRow->addWidget(imgLogo_, 0, Qt::AlignTop);
    lblHint_ = new QLabel(plTip);
    lblHint_->setObjectName("lblHint");
    lblHint_->setWordWrap(true);
    lblHint_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tipRow->addWidget(lblHint_, 1);
    root->addWidget(plTip);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("ToolBarMain");
    toolBar->setMovable(false);
    toolBar->setMinimumHeight(24);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each toolbar command is a flat button at least 65 pixels wide, wired to a member slot.
    auto button = [&](QToolButton*& b, const char* name, void (TfrmTranslate::*slot)()) {
        b = new QToolButton(toolBar);
        b->setObjectName(name);
        b->setMinimumWidth(65);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        toolBar->addWidget(b);
    };
    button(btnOpen_, "btnOpen", &TfrmTranslate::Open);
    button(btnSave_, "btnSave", &TfrmTranslate::Save);
    button(btnSaveAs_, "btnSaveAs", &TfrmTranslate::SaveAs);
    toolBar->addSeparator();
    button(btnLast_, "btnLast", &TfrmTranslate::StepLast);
    button(btnNext_, "btnNext", &TfrmTranslate::StepNext);
    toolBar->addSeparator();
    button(btnSearch_, "btnSearch", &TfrmTranslate::Find);
    toolBar->addSeparator();
    chkHideTranslated_ = new QCheckBox(toolBar);
    chkHideTranslated_->setObjectName("chkHideTranslated");
    chkHideTranslated_->setMinimumWidth(203);
    chkHideTranslated_->setFocusPolicy(Qt::TabFocus);
    // Every toggle recomputes the hidden rows and moves to the first visible entry.
    connect(chkHideTranslated_, &QCheckBox::toggled, this, [this] { HideTranslated(); });
    toolBar->addWidget(chkHideTranslated_);
    root->addWidget(toolBar);

    model_ = new TranslationModel(entries_, this);
    TranslateTree_ = new QTreeView(this);
    TranslateTree_->setObjectName("TranslateTree");
    TranslateTree_->setModel(model_);
    TranslateTree_->setRootIsDecorated(false);
    TranslateTree_->setItemsExpandable(false);
    TranslateTree_->setUniformRowHeights(true);
    TranslateTree_->setAllColumnsShowFocus(true);
    TranslateTree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    TranslateTree_->setSelectionMode(QAbstractItemView::SingleSelection);
    TranslateTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TranslateTree_->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = TranslateTree_->header();
    header->setFixedHeight(20);
    header->setMinimumSectionSize(80);
    header->setStretchLastSection(true);
    TranslateTree_->setColumnWidth(0, 80);
    TranslateTree_->setColumnWidth(1, 350);
    TranslateTree_->setColumnWidth(2, 425);
    TranslateTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupTree_ = new QMenu(this);
    PopupTree_->setObjectName("PopupTree");
    mnuClear_ = PopupTree_->addAction(QString());
    mnuClear_->setObjectName("mnuClear");
    mnuFind_ = PopupTree_->addAction(QString());
    mnuFind_->setObjectName("mnuFind");
    connect(mnuClear_, &QAction::triggered, this, &TfrmTranslate::Clear);
    connect(mnuFind_, &QAction::triggered, this, &TfrmTranslate::Find);
    // Mapped from viewport coordinates, which is where the view reports the click.
    connect(TranslateTree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupTree_->popup(TranslateTree_->viewport()->mapToGlobal(at));
    });
    // The user moving the list's focus shows that entry.
    connect(TranslateTree_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // ShowEntry's own setCurrentIndex selects the row before this signal fires, so the
                // guard keeps it from calling ShowEntry a second time.
                if (current.isValid() && current.row() != Selected()) ShowEntry(current.row());
            });
    // The translation box stays read-only while no row is selected.
    connect(TranslateTree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SyncReadOnly(); });
    root->addWidget(TranslateTree_, 1);

    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->setSpacing(2);
    lblEnglish_ = new QLabel(this);
    lblEnglish_->setObjectName("lblEnglish");
    lblEnglish_->setFixedHeight(20);
    bottom->addWidget(lblEnglish_);
    txtEnglish_ = new QPlainTextEdit(this);
    txtEnglish_->setObjectName("txtEnglish");
    txtEnglish_->setReadOnly(true);
    txtEnglish_->setFixedHeight(70);
    txtEnglish_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bottom->addWidget(txtEnglish_);
    lblLocal_ = new QLabel(this);
    lblLocal_->setObjectName("lblLocal");
    lblLocal_->setFixedHeight(20);
    bottom->addWidget(lblLocal_);
    txtNew_ = new QPlainTextEdit(this);
    txtNew_->setObjectName("txtNew");
    txtNew_->setFixedHeight(69);
    txtNew_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only until an entry is shown.
    txtNew_->setReadOnly(true);
    // Every change, typed or pasted, is committed to the selected entry at once.
    connect(txtNew_, &QPlainTextEdit::textChanged, this, &TfrmTranslate::OnTextEdited);
    bottom->addWidget(txtNew_);
    root->addLayout(bottom);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar");
    statusBar->setSizeGripEnabled(true);
    lblStatus_ = new QLabel(statusBar);
    lblStatus_->setObjectName("lblStatus");
    statusBar->addWidget(lblStatus_, 1);
    root->addWidget(statusBar);

    // The search window: a text and Find Next, kept while the translator lives.
    findDialog_ = new QDialog(this);
    findDialog_->setObjectName("FindDialog");
    findDialog_->setModal(false);
    auto* findRow = new QHBoxLayout(findDialog_);
    auto* findLabel = new QLabel(QStringLiteral("Find what:"), findDialog_);
    txtFind_ = new QLineEdit(findDialog_);
    txtFind_->setObjectName("txtFind");
    txtFind_->setMinimumWidth(220);
    findLabel->setBuddy(txtFind_);
    auto* btnFindNext = new QPushButton(QStringLiteral("Find Next"), findDialog_);
    btnFindNext->setObjectName("btnFindNext");
    btnFindNext->setDefault(true);
    // Each click searches on from the last match.
    connect(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(txtFind_->text()); });
    findRow->addWidget(findLabel);
    findRow->addWidget(txtFind_, 1);
    findRow->addWidget(btnFindNext);

    // Centred on the screen.
    if (QScreen* screen = parent() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmTranslate::SetTexts() {
    // The caption also becomes the application display name while the translator is open.
    const QString caption = Q(lang::Format(lang::STR_TRANSLATION_TITLE, {kProgramTitle}));
    setWindowTitle(caption);
    QGuiApplication::setApplicationDisplayName(caption);
    btnOpen_->setText(Q(lang::BTN_OPEN));
    btnSearch_->setText(Q(lang::BTN_SEARCH_LIST));
    lblEnglish_->setText(Q(lang::LBL_ENGLISH_STRING));
    lblLocal_->setText(Q(lang::LBL_LOCAL_STRING));
    btnLast_->setText(Q(lang::BTN_LAST_STRING));
    btnNext_->setText(Q(lang::BTN_NEXT_STRING));
    btnSave_->setText(Q(lang::BTN_SAVE));
    btnSaveAs_->setText(Q(lang::BTN_SAVE_AS));
    mnuClear_->setText(Q(lang::BTN_CLEAR));
    mnuFind_->setText(Q(lang::BTN_SEARCH_ITEM));
    chkHideTranslated_->setText(Q(lang::CHK_HIDE_TRANSLATED));
    findDialog_->setWindowTitle(Q(lang::BTN_SEARCH_ITEM));
}

void TfrmTranslate::LoadReferenceTable() {
    // The resource is only measured for the log: lines are counted by '\n', plus one for a last
    // line without a break, e.g. "a\nb" gives 2.
    if (auto res = FindResource("QRX_LANG1", "txt")) {
        std::string_view text(reinterpret_cast<const char*>(res->data()), res->size());
        size_t lines = size_t(std::count(text.begin(), text.end(), '\n'));
        if (!text.empty() && text.back() != '\n') ++lines;
        DebugLog("TotalCount:" + std::to_string(lines));
        DebugLog("LangSize:" + std::to_string(res->size()));
    }
    for (LanguageEntry& e : ReferenceTable())
        entries_.push_back({std::move(e.key), std::move(e.value), QString()});
    // Entries follow ReferenceTable's order, each with an empty translation, so a row number is
    // also the entry's index; the count stays zero until a file is loaded.
    translatedCount_ = 0;
}

int TfrmTranslate::Selected() const {
    const QModelIndexList rows = TranslateTree_->selectionModel()->selectedRows();
    // SingleSelection allows at most one row, so the first selected row is the whole selection.
    return rows.isEmpty() ? -1 : rows.front().row();
}

bool TfrmTranslate::IsHidden(int index) const {
    // Hidden state lives only in the view, not in the entries.
    return TranslateTree_->isRowHidden(index, QModelIndex());
}

int TfrmTranslate::FirstShown() const {
    for (int r = 0; r < int(entries_.size()); ++r)
        if (!IsHidden(r)) return r;
    // -1 when the list is empty or every row is hidden.
    return -1;
}

void TfrmTranslate::SyncReadOnly() {
    txtNew_->setReadOnly(Selected() < 0);
}

QString TfrmTranslate::CellText(int row, int column) const {
    // Reads through the model, so a search matches exactly what is displayed, including the row
    // number in column 0.
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

void TfrmTranslate::ShowEntry(int index) {
    {
        // Emptying the box is no edit: the entry still selected keeps its translation.
        const QSignalBlocker block(txtNew_);
        txtEnglish_->clear();
        txtNew_->clear();
    }
    // Cleared first: an index that cannot be shown leaves nothing selected and both boxes empty,
    // and the beep is the only sign.
    TranslateTree_->selectionModel()->clearSelection();
    if (index < 0 || index >= int(entries_.size()) || IsHidden(index)) {
        prompts_.beep();
        return;
    }
    const TranslationEntry& e = entries_[size_t(index)];
    txtEnglish_->setPlainText(Q(e.English));
    {
        const QSignalBlocker block(txtNew_);
        // Blocked so that placing the stored translation in the box is not committed back as an
        // edit.
        txtNew_->setPlainText(e.Translation);
    }
    const QModelIndex at = model_->index(index, 0);
    TranslateTree_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    TranslateTree_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    // Runs after the selection is set, so the box becomes editable for the shown entry.
    SyncReadOnly();
}

bool TfrmTranslate::CommitTranslation() {
    const int row = Selected();
    if (row < 0) return false;
    // Joined first, so a pasted line break never reaches the entry.
    const QString text = JoinLines(txtNew_->toPlainText());
    TranslationEntry& e = entries_[size_t(row)];
    // An unchanged text leaves the count and the modified flag alone; showing an entry and leaving
    // it untouched returns false.
    if (text == e.Translation) return false;
    // Count trace: empty to "x" adds one, "x" to empty removes one, "x" to "y" leaves it; empty to
    // empty already returned above.
    if (e.Translation.isEmpty()) ++translatedCount_;
    if (text.isEmpty()) --translatedCount_;
    e.Translation = text;
    model_->RowChanged(row);
    UpdateHint();
    return true;
}

void TfrmTranslate::OnTextEdited() {
    // Only a real change marks the file as needing a save.
    if (CommitTranslation()) {
        modified_ = true;
        DebugLog("Need Save");
    }
}

void TfrmTranslate::UpdateHint() {
    // For example, 500 entries with 120 translated fill the hint's count fields with 500 and 120.
    lblHint_->setText(
        Q(lang::Format(lang::STR_TRANSLATE_HINT, {kProgramTitle, std::to_string(entries_.size()),
                                                  std::to_string(translatedCount_)})));
}

bool TfrmTranslate::LoadTranslationFile(const std::string& path) {
    // If the box was checked, its toggle handler shows every row again before the translations
    // change.
    chkHideTranslated_->setChecked(false);
    bool ok = true;
    // An empty path or a missing file changes no translation and still counts as success.
    if (!path.empty() && QFileInfo::exists(Q(path))) {
        try {
            const IniFile ini = IniFile::FromBytes(ReadLanguageFileText(path));
            // Raw values: a one-character translation or one in quotes shows as stored.
            int count = 0;
            for (TranslationEntry& e : entries_) {
                // A key absent from the file reads as empty, so loading also clears any
                // translation the file does not hold.
                e.Translation = Q(ini.ReadString("language", e.Key, ""));
                if (!e.Translation.isEmpty()) ++count;
            }
            translatedCount_ = count;
            lblStatus_->setText(Q(path));
        } catch (const std::exception& e) {
            // Only logged here; Open turns the false result into a warning.
            DebugLog("LoadTranslationFile:" + path + ": " + e.what());
            ok = false;
        }
    }
    UpdateHint();
    model_->AllChanged();
    // The first entry is shown after every load, whether it failed or not.
    if (!entries_.empty()) ShowEntry(0);
    return ok;
}

bool TfrmTranslate::SaveTranslationFile(const std::string& path) {
    std::vector<LanguageEntry> list;
    list.reserve(entries_.size());
    for (const TranslationEntry& e : entries_)
        list.push_back({e.Key, e.Translation.toStdString()});
    const std::string packed = PackLanguageFile(list);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the existing file as it was; reason receives the error text.
    auto write = [&](const std::string& target, QString& reason) {
        QSaveFile file(Q(target));
        if (file.open(QIODevice::WriteOnly) &&
            file.write(packed.data(), qint64(packed.size())) == qint64(packed.size()) &&
            file.commit())
            return true;
        reason = file.errorString();
        return false;
    };
    QString reason;
    // Before an existing file is overwritten, the new contents are also written under a
    // time-stamped name in the data folder, keeping the suffix: "x.znxlang" gives data folder +
    // time stamp + ".znxlang".
    if (QFileInfo::exists(Q(path))) {
        const QString suffix = QFileInfo(Q(path)).suffix();
        const std::string copy = GetDataFolder() + TimeStampText() +
                                 (suffix.isEmpty() ? std::string() : ("." + suffix).toStdString());
        // A failed copy is only logged and does not stop the real save.
        if (!write(copy, reason))
            DebugLog("SaveTranslationFile: no dated copy " + copy + ": " + reason.toStdString());
    }
    if (!write(path, reason)) {
        DebugLog("SaveTranslationFile:" + path + ": " + reason.toStdString());
        prompts_.warning(this,
                         "Cannot save the language file " + path + ":\n" + reason.toStdString());
        return false;
    }
    // Only a committed write clears the modified flag.
    modified_ = false;
    return true;
}

void TfrmTranslate::NotifyOtherWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->windowTitle() == QLatin1String(kProgramTitle)) {
            DebugLog("Change Please");
            QCoreApplication::postEvent(w, new QEvent(QEvent::Type(LanguageSavedEvent())));
            return;
        }
}

void TfrmTranslate::Save() {
    // Commits the box first, so text typed just before the click is included.
    CommitTranslation();
    // With no file known yet, saves beside the executable under the default language file name.
    if (filePath_.empty()) filePath_ = GetExeDir() + kLanguageFileName;
    if (SaveTranslationFile(filePath_)) NotifyOtherWindows();
}

void TfrmTranslate::SaveAs() {
    // Cancelling the dialog leaves both the path and the pending text untouched.
    const std::string path = prompts_.saveFile(this, LanguageFilter(), DefaultExtension());
    if (path.empty()) return;
    CommitTranslation();
    filePath_ = path;
    if (SaveTranslationFile(filePath_)) NotifyOtherWindows();
}

void TfrmTranslate::Open() {
    // Unsaved changes are offered for saving before another file is read; if the user declines,
    // the load overwrites them.
    if (modified_ && prompts_.query(this, lang::STR_SAVE_QUERY)) Save();
    const std::string path = prompts_.openFile(this, LanguageFilter(), DefaultExtension());
    if (path.empty()) return;
    if (!LoadTranslationFile(path)) {
        // The file stays untouched: the next Save goes where it went before.
        prompts_.warning(this, "The file " + path + " is not a language file.");
        return;
    }
    // The path changes only after a successful load.
    filePath_ = path;
}

void TfrmTranslate::Step(int direction) {
    const int first = FirstShown();
    if (first < 0) return;
    // The walk starts from the selected row, or from the first shown row when none is selected.
    const int start = Selected() >= 0 ? Selected() : first;
    // Hidden rows are skipped; running off either end beeps and keeps the selection, e.g. StepNext
    // on the last shown row.
    for (int r = start + direction; r >= 0 && r < int(entries_.size()); r += direction)
        if (!IsHidden(r)) {
            ShowEntry(r);
            return;
        }
    prompts_.beep();
}

void TfrmTranslate::StepLast() {
    Step(-1);
}

void TfrmTranslate::StepNext() {
    Step(+1);
}

void TfrmTranslate::Find() {
    // Each opening of the search window restarts the search at the top of the list.
    lastMatch_ = -1;
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
    txtFind_->setFocus();
    txtFind_->selectAll();
}

bool TfrmTranslate::FindNext(const QString& text) {
    // Both sides are case-folded, so "SAVE" matches "Save"; an empty text only beeps.
    const QString needle = text.toCaseFolded();
    // Rows after lastMatch_ are scanned in order across all three columns, and the scan never
    // wraps, so after the last match each click beeps until Find resets the start; "12" matches
    // row 12 and row 112 through column 0.
    if (!needle.isEmpty())
        for (int r = lastMatch_ + 1; r < int(entries_.size()); ++r)
            for (int c = 0; c < 3; ++c)
                if (CellText(r, c).toCaseFolded().contains(needle)) {
                    TranslateTree_->selectionModel()->clearSelection();
                    TranslateTree_->scrollTo(model_->index(r, 0),
                                             QAbstractItemView::PositionAtCenter);
                    ShowEntry(r);
                    TranslateTree_->setFocus();
                    // Remembered so the next Find Next continues after this row.
                    lastMatch_ = r;
                    return true;
                }
    prompts_.beep();
    return false;
}

void TfrmTranslate::Clear() {
    {
        const QSignalBlocker block(txtNew_);
        txtNew_->clear();
    }
    for (TranslationEntry& e : entries_)
        e.Translation.clear();
    // Every translation is dropped, the count goes to zero, and the file is marked modified even
    // if nothing was translated.
    model_->AllChanged();
    translatedCount_ = 0;
    UpdateHint();
    modified_ = true;
}

void TfrmTranslate::HideTranslated() {
    const bool hide = chkHideTranslated_->isChecked();
    // When checked, a row is hidden exactly when its translation is non-empty; when unchecked,
    // every row is shown.
    for (int r = 0; r < int(entries_.size()); ++r)
        TranslateTree_->setRowHidden(r, QModelIndex(),
                                     hide && !entries_[size_t(r)].Translation.isEmpty());
    // With every row hidden, no entry is shown anew.
    if (const int first = FirstShown(); first >= 0) ShowEntry(first);
}

bool TfrmTranslate::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+F anywhere in the window, before its controls see the key.
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Acts on the release of F with Ctrl in any widget of this window, ignoring auto-repeat;
        // returning true keeps the key from that control.
        if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier) && widget &&
            widget->window() == this && !key->isAutoRepeat()) {
            Find();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTranslate::done(int result) {
    // closing_ keeps the save question and the cleanup to one pass if done is entered again while
    // they run.
    if (!closing_) {
        closing_ = true;
        // If the user declines, the window closes without saving.
        if (modified_ && prompts_.query(this, lang::STR_SAVE_QUERY)) Save();
        findDialog_->hide();
        QGuiApplication::setApplicationDisplayName(savedDisplayName_);
    }
    QDialog::done(result);
    // Reset so a translator shown again asks again on its next close.
    closing_ = false;
}

} // namespace pixmora
