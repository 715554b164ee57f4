#pragma once
// Versioned records: the base of every project and player file.
//
// A record class lists its stored members in RegisterFields, in file order,
// for the data version asked for. The base class loads, saves, clears and
// copies the record from that list, so reading a file of any older version
// only takes a version test per field that came or went:
//
//   class cExample : public cRecord {
//    public:
//     int16_t posX = 0;                 // every registered member has a default
//     int8_t flags[4] = {};
//     double speed = 1.0;
//     RecordText name;
//     std::vector<cCond> conditions;    // appended after the record image
//
//     void RegisterFields(FieldRegistrar& r, uint32_t version) override {
//       r.Field(posX);
//       r.Field(flags);                        // one field of four int8
//       if (version < 260) r.DroppedInt32();   // gone at 260: read and thrown away
//       if (version >= 196) r.Field(speed);    // new at 196
//       r.String(name);
//     }
//     void Load(DataReader& in) override {
//       cRecord::Load(in);                     // fields at the file's version
//       ReadRecordList(in, conditions);        // appended data, in Save order
//       if (in.version() < 196) speed = 0;     // fix-ups, then validation
//     }
//     void Save(DataWriter& out) override {
//       cRecord::Save(out);                    // always the current layout
//       WriteRecordList(out, conditions);
//     }
//   };
//
// The image of a record: int32 number of registered fields (an array counts
// once), each field's bytes; int32 number of strings, each string (see
// DataWriter::WriteString). Raw fields and strings are two separate runs,
// whatever order RegisterFields mixes them in.
//
// Records are plain values: copying one copies its members; nothing points
// into a record between operations. Every operation registers afresh.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/data_stream.h"
#include "data/record_text.h"

// The data version this program reads up to and always writes.
constexpr uint32_t CurDataVersion = 785;

// On: loading a record removes every carriage return from its strings.
extern bool RemoveCRFlag;

// One registered raw field: `count` elements of `size` bytes at `address`.
struct RawField {
  void* address;
  int32_t count;
  int8_t size;
};

// Collects the fields and strings of one record for one data version.
class FieldRegistrar {
 public:
  // Room for a typical record, so registering rarely grows the lists.
  FieldRegistrar() {
    fields_.reserve(32);
    strings_.reserve(4);
  }

  // A member of a stored type, or a fixed array of them; the width comes from
  // the member's type.
  template <FieldOrArray T>
  void Field(T& member) {
    using Element = std::remove_all_extents_t<T>;
    fields_.push_back({&member, static_cast<int32_t>(sizeof(T) / sizeof(Element)), static_cast<int8_t>(sizeof(Element))});
  }
  void String(RecordText& member) { strings_.push_back(&member); }

  // A field that older versions stored and the current one dropped: it keeps
  // its place in an old file, and its bytes are read and thrown away.
  void DroppedInt32();
  void DroppedInt16();

  const std::vector<RawField>& fields() const { return fields_; }
  const std::vector<RecordText*>& strings() const { return strings_; }
  // Forgets what was registered, keeping the room for the next record.
  void Clear() {
    fields_.clear();
    strings_.clear();
  }

 private:
  std::vector<RawField> fields_;
  std::vector<RecordText*> strings_;
};

class cRecord {
 public:
  virtual ~cRecord() = default;

  // Registers the stored members in file order for `version`: each one either
  // always or under a test `version >= N`; a field dropped at N is
  // registered as DroppedInt32/DroppedInt16 under `version < N`.
  virtual void RegisterFields(FieldRegistrar& r, uint32_t version) = 0;

  // Reads the record image at the reader's version. Fields that version does
  // not register keep their values. An override reads its appended data
  // after this, then applies its version fix-ups and its validation.
  virtual void Load(DataReader& in);
  // Writes the record image at CurDataVersion. An override validates first
  // and writes its appended data after this.
  virtual void Save(DataWriter& out);

  // Zeroes every field and empties every string registered at CurDataVersion.
  void Clear();
  // Copies the fields and strings registered at CurDataVersion from `source`,
  // a record of the same class; unregistered members stay as they are.
  void CopyFields(const cRecord& source);
  // Removes every carriage return from the strings registered at CurDataVersion.
  void RemoveCR();

 protected:
  cRecord() = default;
  cRecord(const cRecord&) = default;
  cRecord(cRecord&&) = default;
  cRecord& operator=(const cRecord&) = default;
  cRecord& operator=(cRecord&&) = default;

 private:
  FieldRegistrar Registered(uint32_t version);
};

// What a record class registers for one version: for layout tables in tests.
struct RecordLayout {
  int fields;
  int bytes;
  int strings;
  bool operator==(const RecordLayout&) const = default;
};
RecordLayout LayoutOf(cRecord& record, uint32_t version);

// ---- Appended data -------------------------------------------------------

// The smallest image of a record: its two counts.
constexpr size_t kMinRecordBytes = 8;

// The fewest bytes a record of class T takes in a file of `version`: its
// two counts, the raw fields its class registers for that version, an empty
// string for each of its strings, and what its class appends at the least
// (a class that appends data says how much with a static
// MinAppendedBytes(version): its list counts, say). A writer stores every
// record of a file whole, at the file's version, so a list whose count the
// bytes left cannot hold at this size is damaged, and a list read costs
// memory in step with the bytes it takes.
template <std::derived_from<cRecord> T>
size_t MinImageBytes(uint32_t version) {
  // Registration depends on the version only: one probe per thread and
  // version, however many lists are read.
  thread_local bool probed = false;
  thread_local uint32_t probedVersion = 0;
  thread_local size_t bytes = 0;
  if (!probed || probedVersion != version) {
    T probe;
    const RecordLayout layout = LayoutOf(probe, version);
    bytes = kMinRecordBytes + static_cast<size_t>(layout.bytes) + static_cast<size_t>(layout.strings) * kMinStringBytes;
    if constexpr (requires { T::MinAppendedBytes(version); }) bytes += T::MinAppendedBytes(version);
    probed = true;
    probedVersion = version;
  }
  return bytes;
}

// What a record list that is read keeps of its elements in memory.
enum class ListLoad {
  Replace,    // the list is emptied; every element starts as a default one
  KeepFront,  // elements already there are loaded over; surplus ones dropped
};

// A list of records: a 4-byte count, then each element's image. New elements
// are default-constructed. `List` is a vector or list of one record class.
template <typename List>
void ReadRecordList(DataReader& in, List& list, ListLoad mode = ListLoad::Replace) {
  const size_t count = in.ReadCount(MinImageBytes<typename List::value_type>(in.version()));
  // A new list, not a cleared one: clearing keeps the room of the elements
  // the list held (a new record's default ones), which a list of many
  // small records would then hold once per record.
  if (mode == ListLoad::Replace) list = List();
  // The count fits the bytes left, so the room is in step with the file;
  // growing element by element would hold up to twice the room meanwhile.
  if constexpr (requires { list.reserve(count); }) list.reserve(count);
  auto element = list.begin();
  for (size_t i = 0; i < count && in.ok(); ++i, ++element) {
    if (element == list.end()) element = list.insert(list.end(), typename List::value_type{});
    element->Load(in);
  }
  list.erase(element, list.end());
}

template <typename List>
void WriteRecordList(DataWriter& out, List& list) {
  out.WriteCount(list.size());
  for (auto& element : list) element.Save(out);
}

// A list of stored values (the byte and int lists): int32 n, then n values.
template <FieldType T>
void ReadValueList(DataReader& in, std::vector<T>& list) {
  const size_t count = in.ReadCount(sizeof(T));
  list.resize(count);
  in.ReadBytes(list.data(), count * sizeof(T));
}

template <FieldType T>
void WriteValueList(DataWriter& out, const std::vector<T>& list) {
  out.WriteCount(list.size());
  out.WriteBytes(list.data(), list.size() * sizeof(T));
}

// An optional sub-record: int32 1 and its image, or int32 0. Reading first
// empties the pointer, then makes a default record when one is stored.
template <typename T>
void ReadOptional(DataReader& in, std::shared_ptr<T>& record) {
  int32_t present = 0;
  in.Read(present);
  record.reset();
  if (present == 0 || !in.ok()) return;
  record = std::make_shared<T>();
  record->Load(in);
}

template <typename T>
void WriteOptional(DataWriter& out, const std::shared_ptr<T>& record) {
  out.Write(int32_t{record ? 1 : 0});
  if (record) record->Save(out);
}
