/*
 * Resolves ';'-separated field names of a data set and writes values to them. FieldListToArray is
 * FieldsByNameList into a new list; SetFieldValues spreads one value or a list of values over the
 * named fields.
 */
#include "grid/controls/fieldnamelists.h"

#include "grid/paint/cellbuttons.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/dberrors.h"

#include <QObject>

namespace kx {

void FieldsByNameList(TFieldsArrX* list, const db::TDataSet& dataSet, const QObject* errorComponent,
                      const QString& fieldNames) {
    // "A;;B" and "A; ;B" both give A and B: empty parts are dropped by the split, and blank ones
    // are dropped after trimming.
    for (const QString& part : fieldNames.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        db::TField* field = dataSet.FindField(name);
        if (!field) {
            QString message = QStringLiteral("Field '%1' not found").arg(name);
            if (errorComponent && !errorComponent->objectName().isEmpty())
                message = errorComponent->objectName() + QStringLiteral(": ") + message;
            db::DatabaseError(message);
        }
        // Without a list, the call only checks that every name exists.
        if (list)
            list->append(field);
    }
}

TFieldsArrX FieldListToArray(const db::TDataSet& dataSet, const QObject* errorComponent,
                             const QString& fieldNames) {
    TFieldsArrX fields;
    FieldsByNameList(&fields, dataSet, errorComponent, fieldNames);
    return fields;
}

void SetFieldValues(db::TDataSet& dataSet, const QString& fieldNames, const QVariant& value) {
    const QList<db::TField*> fields = dataSet.GetFieldList(fieldNames);
    // Null clears each field instead of writing a value.
    if (VariantsMatch(value, db::NullVariant())) {
        for (db::TField* field : fields)
            field->Clear();
        return;
    }
    // A single field takes the value as it is, even when the value is a list.
    if (fields.size() == 1) {
        fields.first()->SetValue(value);
        return;
    }
    const QVariantList values = value.toList();
    if (values.size() != fields.size())
        db::DatabaseError(
            QStringLiteral("%1 values given for the fields %2").arg(values.size()).arg(fieldNames));
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->SetValue(values.at(i));
}

} // namespace kx
