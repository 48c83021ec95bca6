/*
 * A DynamicText built in OnCreate does the replacing, and the rest feeds it and copies its output
 * to the labels. A change in a bound property resends the values of all entries that have a
 * reference, then asks for one update; the Changed callback runs UpdateLabel. Block numbers are
 * positions in _textParts, so that list must keep its order after creation. If creation fails,
 * _dynamicText stays null, and the methods that use it return early.
 */
#include "ui/text_applicator.h"

#include <cstdint>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "mvvm/mvvm_extensions.h"

namespace brindle::mvvm {

const std::string& TextApplicator::Text() const {
    // Static, so the returned reference outlives the call when there is no label.
    static const std::string kNone;
    const engine::Text* label = _text.get();
    return label ? label->text() : kNone;
}

void TextApplicator::SetFormatter(std::shared_ptr<const NumbersFormatter> formatter) {
    _formatter = std::move(formatter);
    if (_dynamicText) _dynamicText->SetFormatter(_formatter);
}

bool TextApplicator::IsNumberProperty(const Property<>& property) {
    const DataModelProperty<>* m = property.Member();
    if (!m) return false;
    const ValueType t = m->GetGenericType();
    // Other types, and properties with no member, are treated as plain text.
    return t == ValueType::Of<float>() || t == ValueType::Of<int32_t>() ||
           t == ValueType::Of<double>() || t == ValueType::Of<int64_t>();
}

std::vector<DynamicText::TextBlockDefenition> TextApplicator::GetPartsDefenitions() const {
    std::vector<DynamicText::TextBlockDefenition> out;
    out.reserve(_textParts.size());
    for (const Entry& e : _textParts) {
        DynamicText::TextBlockDefenition d;
        // An empty wildcard stands for the whole authored text, so _defaultText has to be filled
        // before this runs.
        d.wildcart = e.wildcard.empty() ? _defaultText : e.wildcard;
        // Judged once, during OnCreate. An entry whose property has no member at that time keeps
        // the block's defaults, and its smooth and digit settings are not passed on.
        if (IsNumberProperty(e.property)) {
            d.isNumber = true;
            d.digitsAfterPoint = e.maxDigitsAfterPoint;
            d.smooth = e.smooth;
        }
        out.push_back(std::move(d));
    }
    return out;
}

void TextApplicator::OnCreate() {
    // Replaces any formatter set earlier, so a custom one has to be given to SetFormatter after
    // creation.
    _formatter = _useBigNumbersFormatter ? std::make_shared<const BigNumbersFormatter>()
                                         : std::make_shared<const NumbersFormatter>();
    engine::Text* label = _text.get();
    if (!label) {
        engine::Log::Error("TextApplicator on '" + sceneObject()->name() + "': _text is not set",
                           this);
        return;
    }
    // Taken before the first UpdateLabel overwrites the label, since the wildcards refer to the
    // authored text.
    _defaultText = label->text();
    try {
        _dynamicText = std::make_unique<DynamicText>(_defaultText, GetPartsDefenitions(),
                                                     _lerpSettings, _formatter);
    } catch (const std::exception& e) {
        engine::Log::Error("TextApplicator on '" + sceneObject()->name() + "': " + e.what(), this);
        // Leaves _dynamicText null, which is what IsInert reports.
        return;
    }
    _dynamicText->Changed.Add(this, &TextApplicator::UpdateLabel);
    // Subscribe adds at most one reference per entry, so this avoids regrowing the list on a
    // rebind.
    _subscribed.reserve(_textParts.size());
}

void TextApplicator::OnEnable() {
    RefreshBinder();
    // Enabling takes the same path as a rebind, which also picks up values that changed while
    // nothing was listening.
    AfterModelBinded();
}

void TextApplicator::OnDisable() {
    RefreshBinder();
    BeforeModelBinded();
}

TextApplicator::~TextApplicator() {
    Unsubscribe();
}

void TextApplicator::Update() {
    if (_dynamicText) _dynamicText->Update(SmoothingDelta(_lerpSettings));
}

DataModel::MemberReferences TextApplicator::GetUsedMembers() {
    DataModel::MemberReferences out;
    for (Entry& e : _textParts)
        if (e.property.HasReference()) out.push_back(MVVMExtensions::GetReference(e.property));
    return out;
}

void TextApplicator::AfterModelBinded() {
    Subscribe();
    SendValuesToDynamicText();
}

void TextApplicator::Subscribe() {
    // Makes repeated calls harmless: enabling and binding can both arrive here, and a member must
    // not keep two registrations from them.
    Unsubscribe();
    // Checked after unsubscribing, so an inert component never listens to its members.
    if (!_dynamicText) return;
    for (Entry& e : _textParts) {
        DataModelProperty<>* m = e.property.Member();
        if (!m) continue;
        m->VoidValueChanged().Add(this, &TextApplicator::OnBoundValueChanged);
        _subscribed.emplace_back(m);
    }
}

void TextApplicator::Unsubscribe() {
    for (auto& member : _subscribed)
        if (DataModelProperty<>* m = member.get())
            m->VoidValueChanged().Remove(this, &TextApplicator::OnBoundValueChanged);
    _subscribed.clear();
}

void TextApplicator::SendValuesToDynamicText() {
    if (!_dynamicText) return;
    for (size_t i = 0; i < _textParts.size(); ++i) {
        const Property<>& p = _textParts[i].property;
        // An entry without a reference is skipped but still uses up its index, so later entries
        // keep their own blocks. The false asks for a value that is not immediate, unlike the
        // one-argument SetValue, which passes true.
        if (p.HasReference())
            _dynamicText->SetBlockValue(static_cast<int>(i), p.ObjectValue(), false);
    }
    _dynamicText->Update();
}

void TextApplicator::SetValue(int dynamicBlockIndex, const std::any& value, bool immediate) {
    if (!_dynamicText) return;
    _dynamicText->SetBlockValue(dynamicBlockIndex, value, immediate);
    _dynamicText->Update();
}

void TextApplicator::UpdateLabel() {
    // Runs from the Changed callback, which is attached after _dynamicText has been built, so no
    // null check is needed.
    const std::string& out = _dynamicText->Output();
    if (engine::Text* label = _text.get()) label->_text.assign(out);
    if (engine::Text* second = _textDuplicate.get()) second->_text.assign(out);
}

}  // namespace brindle::mvvm
