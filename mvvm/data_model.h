#pragma once
// Data models: a data asset owning an ordered list of members, with an identifier of its own. A
// definition is loaded with the game; runtime copies (Clone) carry fresh member copies with the
// same member identifiers, and references authored against the definition are re-pointed to the
// copy's members by identifier (Bind). The model's state is the list of its saved members' values.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/guid_field.h"
#include "engine/core/data_asset.h"
#include "mvvm/data_model_member.h"
#include "mvvm/member_references.h"
#include "mvvm/value_provider_base.h"

namespace brindle::mvvm {

// Runtime copies that binders share are held by shared pointers; a binder given one of them
// takes its share through shared_from_this.
class DataModel final : public engine::DataAsset, public std::enable_shared_from_this<DataModel> {
  public:
    // Look-up of members by identity hash, built on the first look-up after it was made dirty.
    class MembersAccessCache {
      public:
        MembersAccessCache() = default;
        explicit MembersAccessCache(DataModel* model) : _model(model), _valid(true) {}

        bool IsValid() const { return _valid; }
        bool IsDirty() const { return _dirty; }
        void SetDirty(bool dirty) { _dirty = dirty; }
        int HashCollisionsCount() const { return static_cast<int>(_hashCollisions.size()); }
        bool InCollision(const DataModelMember* m) const { return _hashCollisions.count(m) != 0; }

        // Scans the model's members; the first member with a hash wins, later ones with the same
        // hash are unreachable and logged.
        void Cache();
        DataModelMember* Find(int32_t hash) const;

      private:
        std::unordered_map<int32_t, engine::Ref<DataModelMember>> _membersGUIDHashes;
        DataModel* _model = nullptr;
        std::unordered_set<const DataModelMember*> _hashCollisions;
        bool _valid = false;
        bool _dirty = true;
    };

    // One saved member: its identifier and its value with its exact type.
    struct MemberSave {
        std::string guid;
        std::any data;
    };

    // The state buffer, reused by every export and import: identifier -> value, in the order of
    // insertion.
    class SerializedData {
      public:
        void Clear() {
            entries_.clear();
            index_.clear();
        }
        // False (and nothing added) when the identifier is present already.
        bool TryAdd(const std::string& guid, std::any data);
        // Every record; a repeated identifier is an argument error, raised before anything is kept.
        void FromSave(const std::vector<MemberSave>& records);
        std::vector<MemberSave> ToSave() const;
        const std::any* Find(const std::string& guid) const;
        size_t Count() const { return entries_.size(); }

      private:
        std::vector<std::pair<std::string, std::any>> entries_;
        std::unordered_map<std::string, size_t> index_;
    };

    // The binding view of one reference found in a component.
    class IMemberReference {
      public:
        virtual ~IMemberReference() = default;
        virtual bool AllowNull() const = 0;
        virtual void Set(IDataModelMember* member) = 0;
        virtual IDataModelMember* Get() const = 0;
    };
    class DefualtReference final : public IMemberReference {
      public:
        explicit DefualtReference(DataModelMemberReference* reference) : _reference(reference) {}
        bool AllowNull() const override { return false; }
        void Set(IDataModelMember* member) override { _reference->SetReference(member); }
        IDataModelMember* Get() const override { return _reference->Reference(); }

      private:
        DataModelMemberReference* _reference;
    };
    class ValueProviderReference final : public IMemberReference {
      public:
        explicit ValueProviderReference(IValueProvider& provider);
        bool AllowNull() const override { return !_inPropertyMode; }
        void Set(IDataModelMember* member) override;
        IDataModelMember* Get() const override;

      private:
        Property<void>* _property = nullptr;
        bool _inPropertyMode = false;
    };
    // Stands for anything that is neither a member reference nor a value provider.
    class InvalidReference final : public IMemberReference {
      public:
        bool AllowNull() const override;
        void Set(IDataModelMember* member) override;
        IDataModelMember* Get() const override;
    };
    using MemberReferences = std::vector<std::unique_ptr<IMemberReference>>;

    DataModel();
    ~DataModel() override;

    // Members in a file need not name their model: loading points each one at this model.
    void OnLoaded() override;

    const std::string& GUID() const { return _guid.Value(); }
    // From now on the model answers with this identifier (a runtime copy's own identity).
    void SetGUID(std::string value) { _guid.SetUserDefinedID(std::move(value)); }
    bool Cloned() const { return _clonedFrom.assigned(); }
    MembersAccessCache& MembersCache();
    void SetMembersCache(MembersAccessCache cache) { _membersCache = std::move(cache); }

    const std::vector<engine::Ref<DataModelMember>>& Members() const { return _members; }
    auto begin() const { return _members.begin(); }
    auto end() const { return _members.end(); }
    // Appends a member and points it at this model (authoring and tests).
    void AddMember(DataModelMember* member);

    // A runtime copy with copies of every member; the caller owns it (and with it the members).
    std::unique_ptr<DataModel> Clone() const;
    void Bind(const MemberReferences& targetMembers);
    std::unique_ptr<DataModel> CloneAndBind(const MemberReferences& targetMembers) const;
    bool ClonedFrom(const DataModel* original) const;
    DataModel* clonedFromModel() const { return _clonedFrom.get(); }
    bool ContainsMembersWithGUIDs(const std::vector<const DataModelMember*>& members);

    std::vector<MemberSave> GetState();
    void SetState(const std::vector<MemberSave>& state);
    void SetDefaultState();
    std::string SerializeAsJSON(bool prettyPrint);
    // Numbers are read back into each member's own type; a value that does not fit is an
    // invalid-cast error naming the member.
    void DeserializedAsJSON(const std::string& json);

    static bool TryGetMember(DataModel* model, std::string_view guid, DataModelMember*& member);
    static bool TryGetMember(DataModel* model, int32_t guidHash, DataModelMember*& member);
    static bool TryGetClone(const DataModelMember* originalMember, DataModel* clonedModel,
                            DataModelMember*& clonedMember);
    static bool TryGetClone(const Property<>& original, DataModel* clonedModel,
                            DataModelProperty<>*& cloned);
    static bool TryGetClone(const Event<>& original, DataModel* clonedModel,
                            DataModelEvent<>*& cloned);
    template <class T>
    static bool TryGetClone(const Property<T>& original, DataModel* clonedModel,
                            DataModelProperty<T>*& cloned) {
        return TryGetTyped(original.Member(), clonedModel, cloned);
    }
    template <class T>
    static bool TryGetClone(const Event<T>& original, DataModel* clonedModel,
                            DataModelEvent<T>*& cloned) {
        return TryGetTyped(original.Member(), clonedModel, cloned);
    }
    static DataModelProperty<>* GetMember(const Property<>& property) { return property.Member(); }
    static DataModelEvent<>* GetMember(const Event<>& event) { return event.Member(); }

    // Stored fields.
    GUIDField _guid;
    std::vector<engine::Ref<DataModelMember>> _members;

  private:
    template <class M>
    static bool TryGetTyped(const DataModelMember* original, DataModel* clonedModel, M*& out) {
        out = nullptr;
        DataModelMember* found = nullptr;
        if (!TryGetClone(original, clonedModel, found)) return false;
        out = dynamic_cast<M*>(found);
        return out != nullptr;
    }

    engine::Ref<DataModel> _clonedFrom;
    MembersAccessCache _membersCache;
    SerializedData _dataPackedForSerialization;
    // Members of a runtime copy belong to it.
    std::vector<std::unique_ptr<DataModelMember>> _ownedMembers;
};

using MemberSave = DataModel::MemberSave;

// A new runtime instance of `source`'s registered type with every registered field copied; an
// error when the type is not registered.
std::unique_ptr<engine::DataAsset> CopyAsset(const engine::DataAsset& source);

}  // namespace brindle::mvvm
