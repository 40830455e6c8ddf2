/*
 * Writes the grid's records in the library's binary cell format. EmitHeader writes the signature,
 * the version byte, the column count and a two-byte entry per exported column. EmitRecord then
 * writes each record, and EmitTrailer writes the closing tag. For each column, EmitRecord swaps a
 * lookup field for its key field, and EmitValue picks a tag from the field's data type and writes
 * the value after it. Integers and doubles are little-endian, and texts are encoded as CP936.
 */
#include "grid/exchange/dbgridxexportasvcldbif.h"

#include "platform/db/datasets/dataset.h"
#include "platform/sys/cp936.h"

#include <QtEndian>

#include <cstring>

namespace kx {

// The value goes through a local buffer in little-endian order, so 1 is written as the bytes 01 00
// 00 00 on any host.
void TDBGridXExportAsVCLDBIF::WriteInt32(qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    Write(QByteArray(bytes, 4));
}

void TDBGridXExportAsVCLDBIF::WriteTag(TVCLDBIFTag tag) {
    Write(QByteArray(1, static_cast<char>(tag)));
}

// Column entries carry their visible flag and an empty name.
void TDBGridXExportAsVCLDBIF::EmitHeader() {
    Write(QByteArray(VCLDBIFSignature) + static_cast<char>(VCLDBIFVersion));
    WriteInt32(ExportedColumns().Count());
    // Each entry is two bytes: 1 or 0 for the visible flag, then a zero byte.
    for (const TColumnX* column : ExportedColumns())
        Write(QByteArray(1, column->Visible() ? '\1' : '\0') + QByteArray(1, '\0'));
}

void TDBGridXExportAsVCLDBIF::EmitTrailer() {
    WriteTag(vtEnd);
}

void TDBGridXExportAsVCLDBIF::EmitRecord(const TColumnsXList& columns) {
    for (TColumnX* column : columns) {
        db::TField* field = column->Field();
        // A looked-up column carries its key; an unknown key name raises.
        if (field && field->Lookup())
            field = field->DataSet()->FieldByName(field->KeyFields());
        // A column without a field reaches EmitValue as null and is written as vtNone.
        EmitValue(field);
    }
}

void TDBGridXExportAsVCLDBIF::EmitValue(db::TField* field) {
    if (!field) {
        WriteTag(vtNone);
        return;
    }
    if (field->IsNull()) {
        WriteTag(vtNull);
        return;
    }
    // Texts and byte values are written as the tag, a 4-byte length and then the bytes themselves.
    const auto writeBytes = [this](TVCLDBIFTag tag, const QByteArray& bytes) {
        WriteTag(tag);
        WriteInt32(static_cast<qint32>(bytes.size()));
        Write(bytes);
    };
    switch (field->DataType()) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftAutoInc: {
        WriteTag(vtInteger);
        WriteInt32(field->AsInteger());
        return;
    }
    // Dates and times are written through AsFloat as well, so they arrive as plain doubles.
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftBCD:
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
    case db::ftTimeStamp:
    case db::ftFMTBcd: {
        WriteTag(vtDouble);
        const double value = field->AsFloat();
        char bytes[8];
        quint64 bits;
        // The double's bits are copied into an integer, which qToLittleEndian can reorder without
        // type punning.
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, bytes);
        Write(QByteArray(bytes, 8));
        return;
    }
    // Booleans, large integers and GUIDs are written as their display text.
    case db::ftString:
    case db::ftBoolean:
    case db::ftMemo:
    case db::ftFixedChar:
    case db::ftLargeint:
    case db::ftGuid:
        writeBytes(vtString, cp936::Encode(field->AsString()));
        return;
    case db::ftBlob:
    case db::ftGraphic:
        writeBytes(vtBytes, field->AsBytes());
        return;
    // These are text too, encoded as CP936, but tagged as bytes rather than as a string.
    case db::ftFmtMemo:
    case db::ftWideString:
        writeBytes(vtBytes, cp936::Encode(field->AsString()));
        return;
    // Any other data type is written like a column without a field.
    default:
        WriteTag(vtNone);
        return;
    }
}

} // namespace kx
