#include "ui/files/scenario_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <vector>

#include "inputs/input_file_error.h"
#include "inputs/input_lines.h"
#include "inputs/scenario.h"
#include "numeric/number_text.h"
#include "ui/files/fitted_file_dialog.h"
#include "ui/files/saved_file.h"
#include "ui/files/stale_display.h"
#include "ui/form/command_registry.h"
#include "ui/form/form_fields.h"
#include "ui/form/main_window.h"
#include "ui/form/method_selector.h"

namespace zevlon {
namespace {

const QString kScenarioFilter = QStringLiteral("Сценарий ЗЕВЛОН (*.zevlon);;Все файлы (*)");
constexpr char kFileSeparator = '.';

// Qt's own file dialogs, starting in the folder of the last scenario.
class DialogScenarioPrompts : public ScenarioPrompts {
public:
    QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) override {
        QFileDialog dialog(parent, caption, Folder(), filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return Ask(dialog);
    }
    // A name typed without a suffix gets ".zevlon", so that the file opens
    // the window; the dialog asks before replacing the file so named.
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& defaultName,
                            const QString& filter) override {
        QFileDialog dialog(parent, caption, QDir(Folder()).filePath(defaultName), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zevlon"));
        return Ask(dialog);
    }

private:
    QString Folder() const { return folder_.isEmpty() ? QDir::currentPath() : folder_; }
    QString Ask(QFileDialog& dialog) {
        const QString chosen = AskWithFittedDialog(dialog);
        if (!chosen.isEmpty()) folder_ = QFileInfo(chosen).absolutePath();
        return chosen;
    }
    QString folder_;
};

// The text as typed, in the files' notation: a text that reads by the
// window's rule with `separator` reads to the same double with "." once its
// separator is replaced and its spaces dropped (the rule takes no "." then).
std::string FileText(const QString& typed, std::string_view separator) {
    const std::string text = typed.toStdString();
    const double value = TextToFloat(text, separator);
    std::string written;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, separator.size(), separator) == 0) {
            written += kFileSeparator;
            i += separator.size();
        } else {
            if (text[i] != ' ') written += text[i];
            ++i;
        }
    }
    if (TextToFloat(written, kFileSeparator) != value) return ShortestText(value);
    return written;
}

// A FIFO or a device would hold the window in open(2) until a writer came,
// or in read(2), deaf to clicks and to TERM: the file is opened without
// waiting and read only if it is a regular one, a line at a time as the
// batch tool reads it, so a huge file is refused at its first long line
// without being held. What cannot be opened, or a folder, fails as it
// always did, with Qt's reason.
RunInputs ReadRegularScenario(const QString& fileName, std::vector<ScenarioEntry>& given) {
    const std::string shownName = fileName.toStdString();
    const auto failure = [&shownName](const QString& reason) {
        return InputFileError(shownName, 0, reason.toStdString());
    };
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status = {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) != 0) {
        const int reason = errno;
        ::close(descriptor);
        throw failure(qt_error_string(reason));
    }
    if (descriptor >= 0 && S_ISREG(status.st_mode)) {
        // Reading a regular file never waits; no file system sees the flag.
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        InputLines lines = InputLines::Opened(descriptor, shownName);
        return ReadScenario(lines, DefaultInputs(), &given);
    }
    if (descriptor >= 0) ::close(descriptor);
    if (descriptor >= 0 && !S_ISDIR(status.st_mode))
        throw failure(QStringLiteral("Не обычный файл, а канал или устройство"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw failure(file.errorString());
    (void)file.readAll();
    throw failure(file.errorString());
}

// A value as the file writes it, in the window's notation: the separator is
// none of the characters a number is made of, so it reads by the window's
// rule to the double the batch tool reads, and a save writes it back as it
// was.
std::string WithSeparator(std::string_view fileText, std::string_view separator) {
    std::string shown;
    for (const char c : fileText) {
        if (c == kFileSeparator) {
            shown.append(separator);
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

// What a loaded field shows: the file's text for a key it gives (the
// shortest text of its value where a field could not hold it whole), the
// field's own 15 digits for a key it leaves out.
std::string LoadedText(const std::vector<ScenarioEntry>& given, const FormField& field, double value,
                       std::string_view separator, int fieldLength) {
    const InputKey key = InputKeyNamed(field.OptionKey).value();
    for (const ScenarioEntry& entry : given) {
        if (entry.Key != key) continue;
        std::string shown = WithSeparator(entry.Text, separator);
        if (QString::fromStdString(shown).size() > fieldLength) shown = WithSeparator(ShortestText(value), separator);
        return shown;
    }
    return FloatToText(value, separator);
}

}  // namespace

ScenarioCommands::ScenarioCommands(MainWindow& form)
    : QObject(&form), form_(form), prompts_(std::make_unique<DialogScenarioPrompts>()) {
    CommandRegistry& registry = form_.Registry();
    registry.Add({.Text = QStringLiteral("Открыть сценарий…"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                  .Run = [this] { Open(); },
                  .Help = QStringLiteral("числа и метод из файла .zevlon в поля, без запуска")});
    registry.Add({.Text = QStringLiteral("Недавние сценарии"),
                  .Run = {},
                  .Help = QStringLiteral("последние открытые файлы .zevlon (до 8); исчезнувший файл уходит из списка"),
                  .Submenu = [this] { return RecentItems(); }});
    registry.Add({.Text = QStringLiteral("Сохранить сценарий…"),
                  .Shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                  .Run = [this] { Save(); },
                  .Help = QStringLiteral("поля, как они набраны, и метод в файл .zevlon")});
}

ScenarioCommands::~ScenarioCommands() = default;

std::vector<FormCommand> ScenarioCommands::RecentItems() {
    std::vector<FormCommand> items;
    for (const QString& file : recent_.Files())
        items.push_back({.Text = QDir::toNativeSeparators(file), .Run = [this, file] { OpenRecent(file); }});
    return items;
}

// A file that is gone leaves the list; the box says why it did not open.
void ScenarioCommands::OpenRecent(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) recent_.Forget(fileName);
    Load(fileName);
}

void ScenarioCommands::Open() {
    const QString name = prompts_->AskOpenFileName(&form_, QStringLiteral("Открыть сценарий"), kScenarioFilter);
    if (!name.isEmpty()) Load(name);
}

std::vector<ScenarioEntry> ScenarioCommands::FieldEntries() const {
    std::vector<ScenarioEntry> entries;
    const std::string& separator = form_.DecimalSeparator();
    const auto fields = InputFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i == kFieldsReadBeforeMethod) {
            const auto method = static_cast<IntegrationMethod>(form_.RadioGroup1->ItemIndex() + 1);
            entries.push_back({InputKey::Method, std::string(MethodName(method))});
        }
        // The fields' option keys are the files' keys.
        entries.push_back(
            {InputKeyNamed(fields[i]->OptionKey).value(), FileText(FieldIn(form_, *fields[i]).text(), separator)});
    }
    return entries;
}

void ScenarioCommands::Save() {
    // Every field is read before the file is asked for.
    const std::vector<ScenarioEntry> entries = FieldEntries();
    const QString name = prompts_->AskSaveFileName(&form_, QStringLiteral("Сохранить сценарий"),
                                                   QStringLiteral("сценарий.zevlon"), kScenarioFilter);
    if (!name.isEmpty()) SaveWholeFile(name, QByteArray::fromStdString(FormatScenario(entries)));
}

void ScenarioCommands::Load(const QString& fileName) {
    std::vector<ScenarioEntry> given;
    const RunInputs inputs = ReadRegularScenario(fileName, given);
    const std::string& separator = form_.DecimalSeparator();
    for (const FormField* field : InputFields()) {
        QLineEdit& edit = FieldIn(form_, *field);
        const double value = StoredValue(*field, inputs.Params, inputs.Settings);
        edit.setText(QString::fromStdString(LoadedText(given, *field, value, separator, edit.maxLength())));
        edit.setCursorPosition(0);
    }
    form_.RadioGroup1->SetItemIndex(static_cast<int>(inputs.Settings.Method) - 1);
    MarkDisplayStale(form_);
    recent_.Opened(fileName);
}

void OpenScenarioArgument(MainWindow& form, const std::optional<QString>& fileName) {
    if (fileName) form.Commands().Run([&form, &fileName] { form.Scenarios().Load(*fileName); });
}

}  // namespace zevlon
