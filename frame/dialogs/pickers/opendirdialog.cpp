/*
 * Runs the folder form modally, with a title picked by DialogType and a font picked by Language,
 * and reads the typed folder back from the form's edit. GetDirectory reads whatever the edit
 * holds, so its answer means something after Execute returned true.
 */
#include "frame/dialogs/pickers/opendirdialog.h"

#include "core/messages.h"
#include "frame/dialogs/pickers/diropenform.h"
#include "platform/ui/application.h"

#include <QLineEdit>

namespace kx {

TOpenDirDialog::TOpenDirDialog(QObject* owner)
    : QObject(owner), form_(std::make_unique<TDirOpenForm>()) {}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute() {
    form_->setWindowTitle(DialogType == Open ? QStringLiteral("选择要保存的目录")
                                             : QStringLiteral("选择要存放的目录"));
    form_->setFont(LanguageFont(Language));
    ForceForegroundFocus(form_.get());
    return ui::ExecModal(*form_) == QDialog::Accepted;
}

QString TOpenDirDialog::GetDirectory() const {
    const QString folder = form_->Edit1->text().trimmed();
    // A slash is added only when missing: "C:/data" becomes "C:/data/", "C:/data/" stays as it is,
    // and an empty edit gives "/".
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace kx

#include "moc_opendirdialog.cpp"
