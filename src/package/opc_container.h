// An Open Packaging Conventions package in memory: a tree of items that mirrors the package's
// relationships (the root stands for the package, each child for one relationship of its parent
// part and for the part or external resource it targets), the content types, and streams over
// the parts. The ZIP file is reached only through TXLSZipArchiveIntf.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/object_list.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "package/zip_archive_intf.h"

namespace quarn {

enum TOPCState : uint8_t { opcsClosed, opcsRead, opcsWrite };
enum TOPCTargetMode : uint8_t { otmExternal, otmInternal };

class TOPCContainer;
class TOPCItem;

// A result list of items; it does not own them.
using TOPCItemList = std::vector<TOPCItem*>;

class TOPCItem {
 public:
  TOPCItem(TOPCContainer* owner, TOPCItem* parent);
  ~TOPCItem();
  TOPCItem(const TOPCItem&) = delete;
  TOPCItem& operator=(const TOPCItem&) = delete;

  // Frees the kept data and all children.
  void Clear();
  bool IsRoot() const { return FType == u"__ROOT__"; }
  int32_t Count() const { return static_cast<int32_t>(FChilds.size()); }
  TOPCItem* GetItems(int32_t index) const;
  TOPCItem* Items(int32_t index) const { return GetItems(index); }

  // The id under which the parent lists this item (empty for the root).
  const UString& GetId() const { return FId; }
  const UString& Id() const { return FId; }
  // The target as stored: path "/" name, or the name alone.
  UString GetTarget() const;
  void SetTarget(UStringView target);

  // The child with that relationship id (compared without case), or nullptr.
  TOPCItem* Find(UStringView id) const;
  UString FindTarget(UStringView id) const;
  TOPCItem* FindByTarget(UStringView target) const;
  bool FindByType(UStringView typeName, TOPCItemList& list, bool clearList) const;
  // The one child of that type, nullptr when none; raises when there are several.
  TOPCItem* FindByType(UStringView typeName) const;

  // The existing child with that target, else a new one (state opcsWrite).
  TOPCItem* AddNew(UStringView type, UStringView target);
  TOPCItem* AddNewExternal(UStringView type, UStringView target);
  // The first unused "rIdN", counting from the number of children + 1.
  UString MakeId() const;

  // The part name inside the archive, without a leading "/": the target resolved against the
  // source part's folder (a leading "/" means the package root). Empty when the target climbs
  // above the package root, or for an external target.
  UString AbsoluteTarget() const;
  // The absolute target up to its last "/" (empty when it has none).
  UString AbsolutePath() const;
  // The name of this part's relationship part: "<path>/_rels/<name>.rels".
  UString MakeFilename_rels() const;

  void Checkout() { FCheckedOut = true; }
  void CheckoutAll();
  void Close() { FState = opcsClosed; }

  TOPCContainer* Owner() const { return FOwner; }
  TOPCItem* Parent() const { return FParent; }
  int32_t Index() const { return FIndex; }
  TOPCState State() const { return FState; }
  void SetState(TOPCState s) { FState = s; }
  bool CheckedOut() const { return FCheckedOut; }
  const UString& Path() const { return FPath; }
  void SetPath(UStringView v);
  const UString& Name() const { return FName; }
  void SetName(UStringView v);
  const UString& Type_() const { return FType; }
  void SetType_(UStringView v) { FType = UString(v); }
  TOPCTargetMode TargetMode() const { return FTargetMode; }
  void SetTargetMode(TOPCTargetMode m) { FTargetMode = m; }
  const UString& Text() const { return FText; }
  void SetText(UStringView v) { FText = UString(v); }
  TMemoryStream* Data() const { return FData.get(); }
  void SetData(std::unique_ptr<TMemoryStream> data) { FData = std::move(data); }
  const UString& Content() const { return FContent; }
  void SetContent(UStringView v) { FContent = UString(v); }

 private:
  friend class TOPCContainer;
  // Adds a child under id; a repeated id stays listed, but Find gives the first.
  TOPCItem* AddChild(UString id);
  // Keeps the parent's target index in step after this item's path or name changed.
  void TargetChanged(const UString& before);

  TOPCContainer* FOwner;
  TOPCItem* FParent;
  int32_t FIndex;
  UString FId;
  std::vector<std::unique_ptr<TOPCItem>> FChilds;
  std::unordered_map<UString, TOPCItem*> FIdIndex;  // ASCII-lowered id -> first child of that id
  // Target -> the children with that target (FindByTarget gives the first of them).
  std::unordered_multimap<UString, TOPCItem*> FTargetIndex;
  TOPCState FState = opcsClosed;
  UString FPath;
  UString FName;
  UString FType;
  TOPCTargetMode FTargetMode = otmInternal;
  UString FText;
  bool FCheckedOut = false;
  std::unique_ptr<TMemoryStream> FData;
  UString FContent;
};

class TOPC_ContentType {
 public:
  explicit TOPC_ContentType(UString contentType) : FContentType(std::move(contentType)) {}
  virtual ~TOPC_ContentType() = default;
  virtual bool IsDefault() const = 0;
  const UString& ContentType() const { return FContentType; }

 protected:
  UString FContentType;
};

class TOPC_ContentTypeDefault : public TOPC_ContentType {
 public:
  TOPC_ContentTypeDefault(UString extension, UString contentType)
      : TOPC_ContentType(std::move(contentType)), FExtension(std::move(extension)) {}
  bool IsDefault() const override { return true; }
  const UString& Extension() const { return FExtension; }

 private:
  UString FExtension;
};

class TOPC_ContentTypeOverride : public TOPC_ContentType {
 public:
  TOPC_ContentTypeOverride(UString partName, UString contentType)
      : TOPC_ContentType(std::move(contentType)), FPartName(std::move(partName)) {}
  bool IsDefault() const override { return false; }
  const UString& PartName() const { return FPartName; }

 private:
  UString FPartName;
};

// The package's content types in the order of registration. Extensions and part names are
// indexed: every entry added is first looked up, and a package of many parts adds one override
// per part, so a scan per lookup would make reading and writing such packages quadratic.
class TOPC_ContentTypes {
 public:
  void Clear() {
    FItems.Clear();
    FDefaultIndex.clear();
    FOverrideIndex.clear();
  }
  int32_t Count() const { return FItems.Count(); }
  TOPC_ContentType* GetItems(int32_t index) const { return FItems.Items(index); }
  TOPC_ContentType* Items(int32_t index) const { return FItems.Items(index); }
  void AddDefault(UStringView extension, UStringView contentType);
  void AddOverride(UStringView partName, UStringView contentType);
  int32_t FindDefault(UStringView extension) const;
  int32_t FindOverride(UStringView partName) const;
  void SetDefaultDOCX();
  void SetDefaultXLSX();

 private:
  ObjectList<TOPC_ContentType> FItems;
  // Looks names up without copying them into a key first.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(UStringView s) const { return std::hash<UStringView>{}(s); }
  };
  using NameIndex = std::unordered_map<UString, int32_t, NameHash, std::equal_to<>>;
  // Item index by extension and by part name; entries are only ever appended or all cleared.
  NameIndex FDefaultIndex;
  NameIndex FOverrideIndex;

  void AddPackageDefaults();
  // A Default per picture extension, with the extension's image content type.
  void AddImageDefaults(std::initializer_list<const char16_t*> extensions);
};

// Bounds for reading a package's relationship tree from outside.
struct TOPCLimits {
  int32_t MaxItems = 100000;  // items of the whole tree
  int32_t MaxDepth = 64;      // levels below the root whose relationships are read
};

class TOPCContainer {
 public:
  TOPCContainer();
  virtual ~TOPCContainer();
  TOPCContainer(const TOPCContainer&) = delete;
  TOPCContainer& operator=(const TOPCContainer&) = delete;

  // useAlternateZip is accepted for the callers' sake; there is one ZIP implementation.
  virtual void OpenRead(TStream& stream, bool useAlternateZip = false);
  virtual void OpenWrite(TStream& stream, bool useAlternateZip = false);
  // In write state: content types, every relationship part, then the archive's directory.
  virtual void Close();
  virtual void ItemClose(TOPCItem* item);
  virtual void Clear();

  TOPCItem* ItemCreate(TOPCItem* owner, UStringView type, UStringView target, UStringView contentType);
  TOPCItem* ItemCreateExternal(TOPCItem* owner, UStringView type, UStringView target);
  TOPCItem* ItemOpenRead(TOPCItem* owner, UStringView type);
  TOPCItem* ItemOpenRead(TOPCItem* owner, UStringView type, UStringView id);
  std::unique_ptr<TStream> ItemOpenStream(TOPCItem* item);
  std::unique_ptr<TStream> ItemReadStream(TOPCItem* item);
  std::unique_ptr<TStream> ItemCreateStream(TOPCItem* item);
  void ItemCloseStream(TOPCItem* item, std::unique_ptr<TStream> stream);
  void ItemWrite(TOPCItem* item, TStream& stream);

  void ReadContentTypes();
  void WriteContentTypes();
  // A reading stream over "[Content_Types].xml", or nullptr when the package has none.
  std::unique_ptr<TStream> ReadContentType();

  void CollectUnchecked(TOPCItemList& list);
  void SaveUnchecked(TOPCItemList& list);
  void SaveItemData(TOPCItem* item);
  void DebugDump(const std::string& fileName);

  TOPCState State() const { return FState; }
  TOPCItem* Root() const { return FRoot.get(); }
  bool AutoCheckout() const { return FAutoCheckout; }
  void SetAutoCheckout(bool v) { FAutoCheckout = v; }
  const UString& Xmlns() const { return FXmlns; }
  void SetXmlns(UStringView v) { FXmlns = UString(v); }
  TOPC_ContentTypes& ContentTypes() { return *FContentTypes; }
  TXLSZipArchiveIntf* Zip() const { return FZIP.get(); }
  const TOPCLimits& Limits() const { return FLimits; }
  void SetLimits(const TOPCLimits& limits) { FLimits = limits; }
  const TZipLimits& ZipLimits() const { return FZipLimits; }
  void SetZipLimits(const TZipLimits& limits) { FZipLimits = limits; }

 protected:
  friend class TOPCItem;
  void CreateZip();
  // Reads the relationships of item (depth-first). path holds the parts from the root to item;
  // expanded holds every part whose relationships were read already.
  void ReadChilds(TOPCItem* item, std::vector<UString>& path, std::unordered_set<UString>& expanded,
                  int32_t depth);
  void WriteChilds(TOPCItem* item);
  void CountItem();
  template <typename OpenFn>
  std::unique_ptr<TStream> OpenItemWith(TOPCItem* item, OpenFn open);
  // The folder and file an item open for writing goes to; raises for an item not open for writing
  // (or no archive open) and for a target outside the package.
  void WriteTarget(TOPCItem* item, UString& folder, UString& file) const;

  TOPCState FState = opcsClosed;
  std::unique_ptr<TXLSZipArchiveIntf> FZIP;
  bool FAutoCheckout = false;
  std::unique_ptr<TOPCItem> FRoot;
  UString FXmlns;
  std::unique_ptr<TOPC_ContentTypes> FContentTypes;
  TOPCLimits FLimits;
  TZipLimits FZipLimits;
  int32_t FItemCount = 0;
};

// The content type a picture of that extension (without dot, any case) is stored under.
UString ImageContentType(UStringView extension);

}  // namespace quarn
