#include "grid/data/numberfields.h"

#include "platform/db/datasets/fieldtypes.h"

#include <memory>

#include <gtest/gtest.h>

namespace kx {
namespace {

// A kind counts as a number exactly when the data sets make a whole-number
// or floating field of it, so no list can fall behind the kinds they make.
TEST(NumberFields, EveryKindCountsAsANumberWhenItsFieldHoldsOne) {
    for (int kind = db::ftUnknown; kind <= db::ftFMTBcd; ++kind) {
        const auto type = static_cast<db::TFieldType>(kind);
        const std::unique_ptr<db::TField> field(db::CreateField(type, nullptr));
        const bool holdsNumber = dynamic_cast<db::TIntegerField*>(field.get()) ||
                                 dynamic_cast<db::TFloatField*>(field.get());
        EXPECT_EQ(IsNumberFieldType(type), holdsNumber) << "kind " << kind;
    }
}

} // namespace
} // namespace kx
