#include "platform/db/datasets/fields.h"

#include "platform/db/datasets/field.h"
#include "platform/db/sql/dberrors.h"

#include <algorithm>

namespace kx::db {

TField* TFields::FindField(const QString& fieldName) const {
    // Names are nearly always asked for as they are written: an exact match
    // costs a length check, ignoring case a comparison of every name.
    for (TField* field : fields_) {
        if (field->FieldName() == fieldName)
            return field;
    }
    // Case folds one character to one, so names of other lengths differ.
    for (TField* field : fields_) {
        const QString& name = field->FieldName();
        if (name.size() == fieldName.size() && name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField* TFields::FieldByName(const QString& fieldName) const {
    TField* field = FindField(fieldName);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return field;
}

void TFields::Move(TField* field, int index) {
    const qsizetype from = fields_.indexOf(field);
    if (from < 0)
        return;
    const qsizetype to = std::clamp<qsizetype>(index, 0, fields_.size() - 1);
    fields_.move(from, to);
}

} // namespace kx::db
