#pragma once
// Failure kinds of the engine. Callers print kind() and what(); the engine itself prints nothing.
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/errors.h"

namespace redact {

// The platform layer's failures are the engine's too: a worker that cannot be started, and a
// stop, read as any other failure of a file.
using Error = platform::Error;
using Stopped = platform::Stopped;

// A failure reported by MuPDF; the message is MuPDF's own.
class PdfError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "PdfError"; }
};

// A strip mode that is neither "auto", "block", "none" nor a decimal number.
class StripModeError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "ValueError"; }
};

// A stoplist file that exists but cannot be opened, read or decoded.
class TermsFileError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "TermsFileError"; }
};

// A pattern term that is refused: it does not compile, matches the empty text, or runs past
// its matching limit (a pattern that backtracks without end).
class PatternError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "PatternError"; }
};

// The copy cannot be written (including an output path that names the source).
class OutputError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "OutputError"; }
};

// What is drawn cannot be read: the reader's language data is missing, or a page is too large.
class OcrError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "OcrError"; }
};

// A plan that cannot be carried out: unreadable, for another source, or not fitting its pages.
class PlanError : public Error {
 public:
  using Error::Error;
  const char* kind() const noexcept override { return "PlanError"; }
};

// A failure that a worker process met, carried over with the kind it had there.
class WorkerFailure : public Error {
 public:
  WorkerFailure(std::string kind, const std::string& message)
      : Error(message), kind_(std::move(kind)) {}
  const char* kind() const noexcept override { return kind_.c_str(); }

 private:
  std::string kind_;
};

// The kind printed for a failure: kind() of an Error, else the exception's type name.
std::string failure_kind(const std::exception& e);

}  // namespace redact
