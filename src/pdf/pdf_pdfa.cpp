// PDF/A-1: the output intent with its sRGB profile, the XMP metadata packet, the marked-content
// declaration and the structure-tree root.
#include "pdf/pdf_document.h"

namespace quarn {

namespace {

#include "pdf/pdf_srgb_profile.inc"

std::string XmlEscaped(UStringView s) {
  std::string out;
  for (char c : Utf16ToUtf8(s)) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

// The UTC instant of a local time, as XMP writes it: the info dictionary's own form
// ("D:yyyymmddhhnnssZ") respelt, so the two always agree.
std::string XmpDate(TDateTime local) {
  std::string d = _DateTimeToPdfDate(local);
  return d.substr(2, 4) + "-" + d.substr(6, 2) + "-" + d.substr(8, 2) + "T" + d.substr(10, 2) + ":" +
         d.substr(12, 2) + ":" + d.substr(14, 2) + "Z";
}

}  // namespace

std::string_view PdfSrgbProfile() {
  return {reinterpret_cast<const char*>(kSrgbProfile), sizeof kSrgbProfile};
}

void TPdfDocument::StartPdfA1() {
  if (FFileFormat == pdf13) FFileFormat = pdf14;
  if (FEncryption) throw EPdfInvalidOperation("PDF/A-1 not allowed when encryption is enabled");
  FUseFontFallBack = true;
  TPdfDictionary* catalog = FRoot->Data();

  auto* intents = new TPdfArray(FXref.get());
  auto* intent = new TPdfDictionary(FXref.get());
  intent->AddItem("Type", "OutputIntent");
  intent->AddItem("S", "GTS_PDFA1");
  intent->AddItem("OutputConditionIdentifier", new TPdfText("sRGB"));
  intent->AddItem("RegistryName", new TPdfText("http://www.color.org"));
  auto* profile = new TPdfStream(this);
  profile->Attributes()->AddItem("N", 3);
  std::string_view icc = PdfSrgbProfile();
  profile->Writer().Add(icc.data(), icc.size());
  intent->AddItem("DestOutputProfile", profile);
  intents->AddItem(intent);
  catalog->AddItem("OutputIntents", intents);

  FMetaData = new TPdfStream(this);
  FMetaData->SetFilter("");
  FMetaData->Attributes()->AddItem("Subtype", "XML");
  FMetaData->Attributes()->AddItem("Type", "Metadata");
  // Metadata stays readable by tools that do not parse the PDF (and is never encrypted: PDF/A
  // refuses encryption anyway).
  FMetaData->SetDoNotEncrypt(true);

  catalog->AddItem("MarkInfo", new TPdfRawText("<</Marked true>>"));
  catalog->AddItem("Metadata", FMetaData);
  catalog->AddItem("StructTreeRoot", new TPdfDictionary(FXref.get()));
}

void TPdfDocument::WritePdfA1Metadata() {
  if (!FMetaData) return;
  TPdfInfo* info = Info();
  std::string x = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Quarn PDF\">";
  x += "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
  // Info and XMP must agree entry by entry, so an entry the information dictionary lacks is
  // left out here too rather than written empty.
  auto element = [&](const char* name, const std::string& value) {
    if (!value.empty()) x += std::string("<") + name + ">" + value + "</" + name + ">";
  };
  auto listed = [&](const char* name, const char* kind, UStringView value) {
    if (value.empty()) return;
    x += std::string("<") + name + "><rdf:" + kind + "><rdf:li xml:lang=\"x-default\">" + XmlEscaped(value) +
         "</rdf:li></rdf:" + kind + "></" + name + ">";
  };
  x += "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">";
  if (info->CreationDate() != 0) element("xmp:CreateDate", XmpDate(info->CreationDate()));
  if (info->ModDate() != 0) element("xmp:ModifyDate", XmpDate(info->ModDate()));
  element("xmp:CreatorTool", XmlEscaped(info->Creator()));
  x += "</rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
  listed("dc:title", "Alt", info->Title());
  listed("dc:creator", "Seq", info->Author());
  listed("dc:description", "Alt", info->Subject());
  x += "</rdf:Description>";
  x += "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">";
  element("pdf:Keywords", XmlEscaped(info->Keywords()));
  element("pdf:Producer", XmlEscaped(info->Producer()));
  x += "</rdf:Description>";
  // Nothing is tagged, so the level is B (conformance A needs a structure of the content).
  x += "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">";
  x += "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance></rdf:Description>";
  x += "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  FMetaData->Writer().Add(x);
}

}  // namespace quarn
