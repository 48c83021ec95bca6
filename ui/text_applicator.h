#pragma once
// Shows model properties in a text label: each entry names a property and the part of the label's
// authored text (its wildcard) that the property's value replaces; numbers can count towards new
// values and are written by the plain or the big-number formatter. A label whose wildcards are
// missing or overlap is refused when the component is created: the error is logged and the
// component does nothing from then on.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "mvvm/data_model_applicator.h"
#include "mvvm/dynamic_text.h"
#include "mvvm/member_references.h"
#include "mvvm/numbers_formatter.h"

namespace engine {
class Text;
}

namespace brindle::mvvm {

class TextApplicator : public DataModelApplicator {
  public:
    struct Entry {
        // "Soruce of data"
        Property<> property;
        // "What part of original text will be replaced" (empty: the whole text)
        std::string wildcard;
        // "If property is a number, then it will be animated"
        bool smooth = false;
        int maxDigitsAfterPoint = 0;  // 0..6
    };

    std::vector<Entry> _textParts;
    engine::Ref<engine::Text> _text;
    // "Sometimes its usefull to render text additionaly into different component"
    engine::Ref<engine::Text> _textDuplicate;
    LerpSettings _lerpSettings;
    // "BigNumbersFormatter will format big numbers by adding K, M, B postfixes"
    bool _useBigNumbersFormatter = false;

    // The label's current text (empty without a label).
    const std::string& Text() const;
    const NumbersFormatter* Formatter() const { return _formatter.get(); }
    void SetFormatter(std::shared_ptr<const NumbersFormatter> formatter);
    // Whether creation refused the label (or there was none): the component then does nothing.
    bool IsInert() const { return !_dynamicText; }

    void SetValue(const std::any& value) { SetValue(0, value, true); }
    void SetValue(int dynamicBlockIndex, const std::any& value, bool immediate);
    // Every bound property's value to its block, then one rebuild.
    void SendValuesToDynamicText();
    static bool IsNumberProperty(const Property<>& property);

    void BeforeModelBinded() override { Unsubscribe(); }
    DataModel::MemberReferences GetUsedMembers() override;
    void AfterModelBinded() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~TextApplicator() override;

  private:
    std::vector<DynamicText::TextBlockDefenition> GetPartsDefenitions() const;
    void Subscribe();
    void Unsubscribe();
    void OnBoundValueChanged() { SendValuesToDynamicText(); }
    void UpdateLabel();

    std::shared_ptr<const NumbersFormatter> _formatter;
    std::string _defaultText;
    std::unique_ptr<DynamicText> _dynamicText;
    // The members listened to, so unsubscribing reaches exactly those even after a rebind.
    std::vector<engine::Ref<DataModelProperty<>>> _subscribed;
};

}  // namespace brindle::mvvm
