// The streaming XML writer every XML part is saved through.
//
// Tags go to the stream the moment they are complete; only the attributes and the text that
// wait for the next tag are kept. Output is UTF-8 without indentation: a CR (byte 13) after the
// declaration and after every tag that ends a line, a blank after every attribute.
#pragma once

#include <memory>
#include <string>

#include "base/output_file.h"
#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

// A stack of strings; Pop on an empty stack raises "Empty stack".
class TKivStrStack {
 public:
  void Push(const UString& value) { FValues.Add(value); }
  UString Pop();
  int32_t Count() const { return FValues.Count(); }

 private:
  TStringList FValues;
};

// Appends s to out as UTF-8 with the five markup characters escaped. Characters XML forbids
// (controls other than TAB, LF, CR; U+FFFE, U+FFFF) are dropped and a lone surrogate becomes
// U+FFFD. In attribute values TAB, LF and CR are written as character references so that they
// survive attribute-value normalisation.
void KivAppendEscaped(std::string& out, UStringView s, bool attributeValue);

class TKivWriteXML {
 public:
  TKivWriteXML();
  ~TKivWriteXML();
  TKivWriteXML(const TKivWriteXML&) = delete;
  TKivWriteXML& operator=(const TKivWriteXML&) = delete;

  // Attaches the stream (not owned) and writes the declaration.
  void SaveToStream(TStream& stream);
  // Writes into a new file that takes fileName's place at Commit (TQuarnOutputFile): a writer
  // dropped before Commit, or a write that fails, leaves the target as it was. Does nothing when a
  // stream is attached.
  void SaveToFile(const std::string& fileName);
  // Puts the file SaveToFile began in place of its target; raises as TQuarnOutputFile::Commit
  // does. Nothing to do for a stream the caller attached.
  void Commit();
  void Declaration();

  void AddAttribute(UStringView name, UStringView value);
  // Ready-made attribute text, appended verbatim (namespace declarations kept from a read).
  void SetAttributes(UStringView text);
  const UString& Text() const { return FText; }
  void SetText(const UString& text) { FText = text; }

  void BeginTag(UStringView name);
  // A start tag directly followed by text (no line end between them), for elements whose text
  // comes before their children.
  void BeginTextTag(UStringView name, UStringView text);
  void EndTag();
  void SimpleTag(UStringView name);
  void SimpleTextTag(UStringView name, UStringView text);
  // An empty element; pending attributes are left for the next tag.
  void EmptyTag(UStringView name);

  const UString& Namespace() const { return FNamespace; }
  // Sets the element prefix and puts it before attribute names too.
  void SetNamespace(const UString& ns) {
    FNamespace = ns;
    FUseAttrNS = true;
  }
  bool UseAttrNS() const { return FUseAttrNS; }
  void SetUseAttrNS(bool v) { FUseAttrNS = v; }
  void PushNS(const UString& ns);
  void PopNS();
  // Bytes of attributes and text waiting for the next tag.
  size_t PendingSize() const { return FAttributes.size(); }

 private:
  void AppendName(std::string& out, UStringView name) const;
  // FOut := "<" + name and the pending attributes (which are consumed).
  void OpenTag(UStringView name);
  void Put(const std::string& bytes);

  TStream* FStream = nullptr;
  std::unique_ptr<TQuarnOutputFile> FOutput;  // the file of SaveToFile
  UString FText;
  std::string FAttributes;  // pending attribute bytes; grows as needed
  TKivStrStack FStack;
  UString FNamespace;
  bool FUseAttrNS = false;
  TStringList FNSStack;
  std::string FOut;
};

}  // namespace quarn
