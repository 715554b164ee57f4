#include "data/record.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "support/checked_vector.h"

bool RemoveCRFlag = true;

namespace {

// Where dropped fields are read to. Never read back; one per thread so that
// two threads may load at once.
struct cDroppedFields {
  int32_t int32;
  int16_t int16;
};
thread_local cDroppedFields Dropped;

size_t FieldBytes(const RawField& field) { return static_cast<size_t>(field.count) * static_cast<size_t>(field.size); }

void RemoveCarriageReturns(RecordText& text) {
  if (text.view().find('\r') == std::string_view::npos) return;
  std::string kept(text.view());
  std::erase(kept, '\r');
  text = kept;
}

// A stored count beyond what the class registers fails the load there: the
// bytes that follow cannot be placed. In a project file it also meets the
// bounds guard once, with its log line and close request; a player's file
// is only refused, as its other damage is.
void RefuseSurplusIndex(DataReader& in, int32_t index, size_t registered, size_t descriptorSize) {
  if (in.owner() == FileOwner::kProject) {
    try {
      ReportVectorIndexError(index, registered, descriptorSize);
    } catch (const std::out_of_range&) {
      // A class that registers nothing has no element to fall back on; the
      // load fails below in either case.
    }
  }
  in.Fail("登録されていない項目があります");
}

void LoadRawRun(DataReader& in, const std::vector<RawField>& fields) {
  int32_t count = 0;
  in.Read(count);
  for (int32_t i = 0; i < count && in.ok(); ++i) {
    if (static_cast<size_t>(i) >= fields.size()) {
      RefuseSurplusIndex(in, i, fields.size(), sizeof(RawField));
      return;
    }
    in.ReadBytes(fields[i].address, FieldBytes(fields[i]));
  }
}

void LoadStringRun(DataReader& in, const std::vector<RecordText*>& strings) {
  int32_t count = 0;
  in.Read(count);
  for (int32_t i = 0; i < count && in.ok(); ++i) {
    if (static_cast<size_t>(i) >= strings.size()) {
      RefuseSurplusIndex(in, i, strings.size(), sizeof(RecordText*));
      return;
    }
    in.ReadString(*strings[i]);
  }
  if (RemoveCRFlag)
    for (RecordText* text : strings) RemoveCarriageReturns(*text);
}

}  // namespace

void FieldRegistrar::DroppedInt32() { Field(Dropped.int32); }
void FieldRegistrar::DroppedInt16() { Field(Dropped.int16); }

FieldRegistrar cRecord::Registered(uint32_t version) {
  FieldRegistrar registrar;
  RegisterFields(registrar, version);
  return registrar;
}

void cRecord::Load(DataReader& in) {
  // One registrar per thread, registered afresh for each record: a list of
  // many records loads without allocating for each. Nothing in between
  // loads another record.
  thread_local FieldRegistrar registered;
  registered.Clear();
  RegisterFields(registered, in.version());
  LoadRawRun(in, registered.fields());
  LoadStringRun(in, registered.strings());
}

void cRecord::Save(DataWriter& out) {
  const FieldRegistrar registered = Registered(CurDataVersion);
  out.WriteCount(registered.fields().size());
  for (const RawField& field : registered.fields()) out.WriteBytes(field.address, FieldBytes(field));
  out.WriteCount(registered.strings().size());
  for (const RecordText* text : registered.strings()) out.WriteString(*text);
}

void cRecord::Clear() {
  const FieldRegistrar registered = Registered(CurDataVersion);
  for (const RawField& field : registered.fields()) std::memset(field.address, 0, FieldBytes(field));
  for (RecordText* text : registered.strings()) text->clear();
}

void cRecord::CopyFields(const cRecord& source) {
  const FieldRegistrar to = Registered(CurDataVersion);
  // Registering only takes the members' addresses; the source is not changed.
  const FieldRegistrar from = const_cast<cRecord&>(source).Registered(CurDataVersion);
  for (size_t i = 0; i < std::min(to.fields().size(), from.fields().size()); ++i)
    std::memmove(to.fields()[i].address, from.fields()[i].address,
                std::min(FieldBytes(to.fields()[i]), FieldBytes(from.fields()[i])));
  for (size_t i = 0; i < std::min(to.strings().size(), from.strings().size()); ++i)
    *to.strings()[i] = *from.strings()[i];
}

void cRecord::RemoveCR() {
  const FieldRegistrar registered = Registered(CurDataVersion);
  for (RecordText* text : registered.strings()) RemoveCarriageReturns(*text);
}

RecordLayout LayoutOf(cRecord& record, uint32_t version) {
  FieldRegistrar registrar;
  record.RegisterFields(registrar, version);
  RecordLayout layout{static_cast<int>(registrar.fields().size()), 0, static_cast<int>(registrar.strings().size())};
  for (const RawField& field : registrar.fields()) layout.bytes += static_cast<int>(FieldBytes(field));
  return layout;
}
