// What the script tests share: a temporary file for outside checkers, and xmllint's verdict on
// a document the engine saved.
#pragma once

#include <string>

#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "script/qs_xml.h"
#include "support/TestTools.h"

// xmllint's complaints about document (saved to a temporary file), "" when it accepts it.
inline std::string XmlLintComplaints(const std::string& document) {
  std::string fileName = CreateTempFile(GetTempDir(), "qsxml", ".xml");
  {
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(document.data(), int64_t(document.size()));
  }
  int status = 0;
  std::string output = RunTool("xmllint --noout '" + fileName + "' 2>&1", status);
  DeleteFile(fileName);
  return status == 0 ? std::string() : output + " (status " + std::to_string(status) + ")";
}
