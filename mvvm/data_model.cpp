/*
 * Copies a model together with its members, moves references over to the copy, and writes and
 * reads the values of saved members. Members are matched by identifier: look-ups hash it and go
 * through a cache that is rebuilt on first use after being marked dirty, while state records match
 * on the full text. Cloning gives the copy its own members with the old identifiers, which is what
 * lets binding find the counterpart of each referenced member. Export and import share one buffer,
 * and JSON passes through the same records before reaching the members.
 */
#include "mvvm/data_model.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace brindle::mvvm {

std::any DataModelMember::StateFromJson(const engine::Json&) const {
    throw InvalidCastError("member " + ObjectText(this) + " holds no saved state");
}

std::unique_ptr<engine::DataAsset> CopyAsset(const engine::DataAsset& source) {
    const engine::TypeInfo* type = engine::TypeOf(&source);
    if (!type)
        throw std::runtime_error("cannot copy " + ObjectText(&source) +
                                 ": its type is not registered");
    std::unique_ptr<engine::Object> made = type->Create();
    auto* asset = dynamic_cast<engine::DataAsset*>(made.get());
    if (!asset || !engine::CopyObjectFields(asset, &source))
        throw std::runtime_error("cannot copy " + ObjectText(&source));
    // Until this point made frees the new object if something above throws. Ownership then passes
    // to the returned pointer, which has the DataAsset type the caller needs.
    made.release();
    asset->set_name(source.name());
    asset->OnCloned(source);
    return std::unique_ptr<engine::DataAsset>(asset);
}

// --- MembersAccessCache -------------------------------------------------------------------------

void DataModel::MembersAccessCache::Cache() {
    _membersGUIDHashes.clear();
    _hashCollisions.clear();
    if (_model) {
        for (const auto& ref : _model->_members) {
            DataModelMember* m = ref.get();
            if (!m) continue;
            const int32_t hash = m->GUIDHash();
            // emplace leaves an existing entry alone. If A and then B both hash to 7, A stays
            // reachable, B is not, and both are recorded as colliding.
            auto [it, added] = _membersGUIDHashes.emplace(hash, engine::Ref<DataModelMember>(m));
            if (added) continue;
            _hashCollisions.insert(m);
            if (DataModelMember* first = it->second.get()) _hashCollisions.insert(first);
            engine::Log::Error("Multiple members with HASH " + std::to_string(hash) +
                                   " (GUID: " + m->GUID() + " )in model " + ObjectText(_model),
                               _model);
        }
    }
    _dirty = false;
}

DataModelMember* DataModel::MembersAccessCache::Find(int32_t hash) const {
    auto it = _membersGUIDHashes.find(hash);
    return it == _membersGUIDHashes.end() ? nullptr : it->second.get();
}

// --- SerializedData -----------------------------------------------------------------------------

bool DataModel::SerializedData::TryAdd(const std::string& guid, std::any data) {
    if (index_.count(guid)) return false;
    index_.emplace(guid, entries_.size());
    entries_.emplace_back(guid, std::move(data));
    return true;
}

void DataModel::SerializedData::FromSave(const std::vector<MemberSave>& records) {
    Clear();
    for (const MemberSave& r : records) {
        if (!TryAdd(r.guid, r.data)) {
            Clear();
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        r.guid);
        }
    }
}

std::vector<DataModel::MemberSave> DataModel::SerializedData::ToSave() const {
    std::vector<MemberSave> out;
    out.reserve(entries_.size());
    for (const auto& [guid, data] : entries_) out.push_back(MemberSave{guid, data});
    return out;
}

const std::any* DataModel::SerializedData::Find(const std::string& guid) const {
    auto it = index_.find(guid);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// --- member references --------------------------------------------------------------------------

DataModel::ValueProviderReference::ValueProviderReference(IValueProvider& provider)
    : _inPropertyMode(provider.InPropertyMode()) {
    // Outside property mode the pointer stays null: Get then returns null, AllowNull is true, and
    // Bind passes over the provider.
    if (_inPropertyMode) _property = provider.PropertyReference();
}

void DataModel::ValueProviderReference::Set(IDataModelMember* member) {
    if (_inPropertyMode && _property) _property->SetReference(member);
}

IDataModelMember* DataModel::ValueProviderReference::Get() const {
    return _inPropertyMode && _property ? _property->Reference() : nullptr;
}

namespace {
const std::runtime_error& InvalidReferenceError() {
    static const std::runtime_error error("Invalid data model member reference exception");
    return error;
}
}  // namespace

// All three methods throw, so Bind fails as soon as it calls Get on such an entry.
bool DataModel::InvalidReference::AllowNull() const {
    throw InvalidReferenceError();
}
void DataModel::InvalidReference::Set(IDataModelMember*) {
    throw InvalidReferenceError();
}
IDataModelMember* DataModel::InvalidReference::Get() const {
    throw InvalidReferenceError();
}

// --- DataModel ----------------------------------------------------------------------------------

DataModel::DataModel() : _guid(GUIDField::Default()) {}
DataModel::~DataModel() = default;

void DataModel::OnLoaded() {
    for (const auto& ref : _members)
        if (DataModelMember* m = ref.get()) m->SetModel(this);
    // The members may have been filled in without AddMember, so an index built earlier cannot be
    // relied on.
    _membersCache.SetDirty(true);
}

// A default-made cache knows no model, so it is first replaced by one tied to this model; that one
// starts dirty and is filled at once. Changes to _members made elsewhere need SetDirty, or
// look-ups keep answering from the old index.
DataModel::MembersAccessCache& DataModel::MembersCache() {
    if (!_membersCache.IsValid()) _membersCache = MembersAccessCache(this);
    if (_membersCache.IsDirty()) _membersCache.Cache();
    return _membersCache;
}

// Stores a reference and takes no ownership; a null member is stored too, and loops over _members
// skip it.
void DataModel::AddMember(DataModelMember* member) {
    _members.emplace_back(member);
    if (member) member->SetModel(this);
    _membersCache.SetDirty(true);
}

std::unique_ptr<DataModel> DataModel::Clone() const {
    std::unique_ptr<engine::DataAsset> asset = CopyAsset(*this);
    std::unique_ptr<DataModel> copy(static_cast<DataModel*>(asset.release()));
    // The field copy may have brought over references to the source's members; the loop below puts
    // the copies in their place. Null references are dropped, so the copy can have fewer entries.
    copy->_members.clear();
    copy->_clonedFrom = engine::Ref<DataModel>(const_cast<DataModel*>(this));
    // A cache tied to the source would answer with the source's members, so the copy starts with
    // an unbound one.
    copy->_membersCache = MembersAccessCache();
    for (const auto& ref : _members) {
        const DataModelMember* m = ref.get();
        if (!m) continue;
        std::unique_ptr<engine::DataAsset> c = CopyAsset(*m);
        auto* member = static_cast<DataModelMember*>(c.release());
        copy->_ownedMembers.emplace_back(member);
        member->SetModel(copy.get());
        copy->_members.emplace_back(member);
    }
    return copy;
}

// Re-points each reference to the member of this model that has the same identifier. The work is
// done in order, so when one reference fails, those before it already point here.
void DataModel::Bind(const MemberReferences& targetMembers) {
    for (const auto& reference : targetMembers) {
        if (!reference) throw std::runtime_error("Member refernece can't be null");
        IDataModelMember* current = reference->Get();
        if (current) {
            DataModelMember* found = nullptr;
            if (!TryGetMember(this, std::string_view(current->GUID()), found))
                throw std::runtime_error("Member with guid " + current->GUID() +
                                         " not presented in " + ObjectText(this));
            reference->Set(found);
        } else if (!reference->AllowNull()) {
            throw std::runtime_error("Member reference can't be null");
        }
    }
}

std::unique_ptr<DataModel> DataModel::CloneAndBind(const MemberReferences& targetMembers) const {
    std::unique_ptr<DataModel> copy = Clone();
    copy->Bind(targetMembers);
    return copy;
}

// Follows the chain of sources, and a model counts as its own clone: if C was cloned from B and B
// from A, C answers true for A, B and C.
bool DataModel::ClonedFrom(const DataModel* original) const {
    if (original == this) return true;
    for (const DataModel* m = _clonedFrom.get(); m; m = m->_clonedFrom.get())
        if (m == original) return true;
    return false;
}

bool DataModel::ContainsMembersWithGUIDs(const std::vector<const DataModelMember*>& members) {
    for (const DataModelMember* m : members) {
        DataModelMember* found = nullptr;
        if (!m || !TryGetMember(this, m->GUIDHash(), found)) return false;
    }
    return true;
}

std::vector<DataModel::MemberSave> DataModel::GetState() {
    _dataPackedForSerialization.Clear();
    for (const auto& ref : _members) {
        DataModelMember* m = ref.get();
        if (!m || !m->SaveState()) continue;
        // Of two members with one identifier the first keeps its record; the second is logged and
        // left out.
        if (!_dataPackedForSerialization.TryAdd(m->GUID(), m->State()))
            engine::Log::Error("Duplicate guid for member " + ObjectText(m) + " with guid " +
                                   m->GUID() + ". Its state won't be serialized",
                               this);
    }
    return _dataPackedForSerialization.ToSave();
}

void DataModel::SetState(const std::vector<MemberSave>& state) {
    // Loading the buffer first means a repeated identifier throws before any member is touched.
    _dataPackedForSerialization.FromSave(state);
    for (const auto& ref : _members) {
        DataModelMember* m = ref.get();
        if (!m || !m->SaveState()) continue;
        const std::any* data = _dataPackedForSerialization.Find(m->GUID());
        if (data)
            m->SetState(*data);
        else
            m->SetState(m->DefaultState());
    }
}

// With no records, SetState finds none for any saved member and gives each its default; members
// that are not saved keep their value.
void DataModel::SetDefaultState() {
    SetState({});
}

std::string DataModel::SerializeAsJSON(bool prettyPrint) {
    Json out = Json::array();
    for (const MemberSave& r : GetState())
        out.push_back(Json{{"guid", r.guid}, {"data", UntypedToJson(r.data)}});
    return prettyPrint ? out.dump(2) : out.dump();
}

void DataModel::DeserializedAsJSON(const std::string& json) {
    // The false turns off parse exceptions, so broken text comes back as a discarded value and
    // gets the same error as valid JSON that is not an array.
    Json in = Json::parse(json, nullptr, false);
    if (in.is_discarded() || !in.is_array())
        throw std::invalid_argument("a model state in JSON is an array of {\"guid\", \"data\"}");
    std::vector<MemberSave> records;
    records.reserve(in.size());
    for (const Json& r : in) {
        if (!r.is_object() || !r.contains("guid") || !r["guid"].is_string() || !r.contains("data"))
            throw std::invalid_argument("a model state record needs \"guid\" and \"data\": " +
                                        r.dump());
        MemberSave save{r["guid"].get<std::string>(), {}};
        // The saved member with this identifier decides the type the value is read as; records
        // that match no saved member are ignored by SetState.
        for (const auto& ref : _members) {
            DataModelMember* m = ref.get();
            if (!m || !m->SaveState() || m->GUID() != save.guid) continue;
            try {
                save.data = m->StateFromJson(r["data"]);
            } catch (const InvalidCastError& e) {
                throw InvalidCastError("member " + ObjectText(m) + " (guid " + save.guid +
                                       "): " + e.what());
            }
            break;
        }
        records.push_back(std::move(save));
    }
    // Reached only after all records have been read, so a malformed record or a value of the wrong
    // type leaves the model unchanged.
    SetState(records);
}

bool DataModel::TryGetMember(DataModel* model, std::string_view guid, DataModelMember*& member) {
    return TryGetMember(model, GUIDField::StringToHash(guid), member);
}

// member is set on every path, to null when the model is null or the hash is unknown.
bool DataModel::TryGetMember(DataModel* model, int32_t guidHash, DataModelMember*& member) {
    member = model ? model->MembersCache().Find(guidHash) : nullptr;
    return member != nullptr;
}

bool DataModel::TryGetClone(const DataModelMember* originalMember, DataModel* clonedModel,
                            DataModelMember*& clonedMember) {
    clonedMember = nullptr;
    if (!originalMember) return false;
    return TryGetMember(clonedModel, originalMember->GUIDHash(), clonedMember);
}

bool DataModel::TryGetClone(const Property<>& original, DataModel* clonedModel,
                            DataModelProperty<>*& cloned) {
    // Also false when the counterpart exists but is not of the requested kind; cloned is then
    // null.
    return TryGetTyped(original.Member(), clonedModel, cloned);
}

bool DataModel::TryGetClone(const Event<>& original, DataModel* clonedModel,
                            DataModelEvent<>*& cloned) {
    return TryGetTyped(original.Member(), clonedModel, cloned);
}

}  // namespace brindle::mvvm
