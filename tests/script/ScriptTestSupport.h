// What the script tests share: a temporary file for outside checkers, and xmllint's verdict on
// a document the engine saved.
#pragma once

#include <string>

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "script/qs_xml.h"
#include "support/TestTools.h"

// A new temporary file holding text; the caller deletes it.
inline std::string TempFileWith(const std::string& prefix, const std::string& extension,
                                const std::string& text) {
  std::string fileName = CreateTempFile(GetTempDir(), prefix, extension);
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(text.data(), int64_t(text.size()));
  return fileName;
}

// xmllint's complaints about document (saved to a temporary file), "" when it accepts it. The
// engine's documents hold ANSI text under a declaration that names no encoding, so xmllint is
// told the code page.
inline std::string XmlLintComplaints(const std::string& document) {
  const std::string plain = "<?xml version=\"1.0\"?>";
  const std::string declared =
      document.rfind(plain, 0) == 0
          ? "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + document.substr(plain.size())
          : document;
  std::string fileName = TempFileWith("qsxml", ".xml", declared);
  int status = 0;
  std::string output = RunTool("xmllint --noout '" + fileName + "' 2>&1", status);
  DeleteFile(fileName);
  return status == 0 ? std::string() : output + " (status " + std::to_string(status) + ")";
}
