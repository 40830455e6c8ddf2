/*
 * Keeps a process-wide list of features objects, one per data-set class name compared without
 * case. For a data set it picks the entry whose class name is fewest steps up the data set's Qt
 * meta-object chain.
 */
#include "grid/dbgrid/datasetfeaturesx.h"

#include "platform/db/datasets/dataset.h"

#include <QMetaObject>

#include <vector>

namespace kx {

namespace {

// A function-local static made on first use; the registry owns its entries.
std::vector<std::unique_ptr<TDatasetFeaturesX>>& FeaturesRegistry() {
    static std::vector<std::unique_ptr<TDatasetFeaturesX>> registry;
    return registry;
}

QString PlainClassName(const QMetaObject* classType) {
    const QString name = QString::fromLatin1(classType->className());
    // With no colon lastIndexOf gives -1, so mid(0) keeps the whole name; "kx::db::TTable" becomes
    // "TTable".
    return name.mid(name.lastIndexOf(u':') + 1);
}

} // namespace

int ClassDistance(const QMetaObject* classType, const QString& className) {
    int distance = 0;
    for (const QMetaObject* type = classType; type; type = type->superClass(), ++distance)
        if (PlainClassName(type).compare(className, Qt::CaseInsensitive) == 0)
            return distance;
    return INT_MAX;
}

bool RegisterDatasetFeatures(std::unique_ptr<TDatasetFeaturesX> features) {
    for (const auto& entry : FeaturesRegistry())
        if (entry->DataSetClassName().compare(features->DataSetClassName(), Qt::CaseInsensitive) ==
            0)
            return false;
    FeaturesRegistry().push_back(std::move(features));
    return true;
}

void UnregisterDatasetFeatures(const QString& dataSetClassName) {
    std::erase_if(FeaturesRegistry(), [&](const auto& entry) {
        return entry->DataSetClassName().compare(dataSetClassName, Qt::CaseInsensitive) == 0;
    });
}

TDatasetFeaturesX* DataSetFeaturesFor(const db::TDataSet* dataSet) {
    if (!dataSet)
        return nullptr;
    TDatasetFeaturesX* nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const auto& entry : FeaturesRegistry()) {
        const int distance = ClassDistance(dataSet->metaObject(), entry->DataSetClassName());
        // Strict less keeps the earlier entry on a tie, and an entry naming no ancestor (INT_MAX)
        // is never chosen.
        if (distance < nearestDistance) {
            nearest = entry.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace kx
