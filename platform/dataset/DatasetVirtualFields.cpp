// Dataset: lookup and calculated fields. Their values are computed when read; a lookup
// field follows its source dataset's rows.

#include "dataset/Dataset.h"

namespace vv {

namespace {

// Points calcRow_ at the row being computed and restores the previous value on exit, including by
// exception, so a calculation that reads another row's calculated value gets its own row back.
// Copying is deleted because the guard holds a reference.
class CalcRowGuard {
public:
    CalcRowGuard(int& slot, int row) : slot_(slot), saved_(slot) { slot_ = row; }
    ~CalcRowGuard() { slot_ = saved_; }
    CalcRowGuard(const CalcRowGuard&) = delete;
    CalcRowGuard& operator=(const CalcRowGuard&) = delete;

private:
    int& slot_;
    int saved_;
};

}  // namespace

FieldType Dataset::lookupType(const FieldDef& d) const {
    if (d.source) {
        const int i = d.source->fieldIndex(d.sourceResult);
        if (i >= 0)
            return d.source->fieldType(i);
    }
    return d.type;
}

QVariant Dataset::virtualValue(int row, int field) const {
    const FieldDef& d = fields_[field];
    if (d.kind == FieldKind::Calculated) {
        CalcRowGuard guard(calcRow_, row);
        return d.compute(*this);
    }
    // A lookup needs a key value: a missing key field or a null key gives an invalid variant. A
    // resolve function is preferred to a source dataset.
    const int key = fieldIndex(d.keyField);
    if (key < 0)
        return {};
    const QVariant k = valueAt(row, key);
    if (k.isNull())
        return {};
    if (d.resolve)
        return d.resolve(k);
    if (!d.source)
        return {};
    return d.source->lookup(d.sourceKey, k, d.sourceResult);
}

void Dataset::addVirtualField(FieldDef d) {
    // Names are trimmed and upper-cased, so an empty or already used name is refused.
    d.name = d.name.trimmed().toUpper();
    if (d.name.isEmpty() || hasField(d.name))
        throw DatasetError(QStringLiteral("字段“%1”已经存在").arg(d.name));
    // Reset signals are sent only for an open dataset, so attached models rebuild their columns
    // and take in the new field.
    if (isOpen())
        emit rowsAboutToBeReset();
    fields_.push_back(std::move(d));
    rebuildNameIndex();
    if (isOpen())
        emit rowsReset();
}

void Dataset::addLookupField(const QString& name, const QString& keyField, const Dataset& source,
                             const QString& sourceKeyField, const QString& sourceResultField) {
    FieldDef d;
    d.name = name;
    d.kind = FieldKind::Lookup;
    // Text is only the stored type; lookupType reports the source result field's type while that
    // field exists.
    d.type = FieldType::Text;
    d.keyField = keyField.toUpper();
    d.source = &source;
    d.sourceKey = sourceKeyField;
    d.sourceResult = sourceResultField;
    addVirtualField(std::move(d));
    followSource(&source);
}

void Dataset::addLookupField(const QString& name, const QString& keyField,
                             std::function<QVariant(const QVariant&)> resolve) {
    FieldDef d;
    d.name = name;
    d.kind = FieldKind::Lookup;
    d.type = FieldType::Text;
    d.keyField = keyField.toUpper();
    d.resolve = std::move(resolve);
    addVirtualField(std::move(d));
}

int Dataset::replaceLookupSource(const Dataset& from, const Dataset& to) {
    int n = 0;
    for (FieldDef& d : fields_) {
        if (d.kind == FieldKind::Lookup && d.source == &from) {
            d.source = &to;
            ++n;
        }
    }
    if (n > 0) {
        // Removes every connection from the old source to this dataset, since every lookup that
        // used it now points at the new one.
        disconnect(&from, nullptr, this, nullptr);
        followSource(&to);
        emit lookupsChanged();
    }
    return n;
}

void Dataset::followSource(const Dataset* source) {
    // UniqueConnection makes several lookup fields on one source connect once; Direct makes
    // lookupsChanged fire inside the source's own signal.
    const auto how = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);
    connect(source, &Dataset::rowsReset, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::rowInserted, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::rowRemoved, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::rowChanged, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::lookupsChanged, this, &Dataset::onSourceChanged, how);
}

void Dataset::onSourceChanged() {
    emit lookupsChanged();
}

void Dataset::addCalcField(const QString& name, std::function<QVariant(const Dataset&)> compute,
                           FieldType type) {
    FieldDef d;
    d.name = name;
    d.kind = FieldKind::Calculated;
    d.type = type;
    d.compute = std::move(compute);
    addVirtualField(std::move(d));
}

}  // namespace vv
