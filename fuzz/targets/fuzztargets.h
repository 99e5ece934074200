// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FUZZTARGETS_H
#define FUZZTARGETS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>
#include <QVector>

// The bodies of the fuzz targets, one for each reader of untrusted bytes.
// Each is a plain function, built in every build: the fuzz build wraps it in
// LLVMFuzzerTestOneInput (fuzz/fuzzmain.cpp), the replay test
// (tests/fuzz/tst_fuzzregressions.cpp) runs the inputs kept in
// tests/data/fuzz/<name>/ through it.
//
// A target returns 0. The sanitizers see crashes, leaks and undefined
// behaviour; a target that also checks a property of the reader (an oracle)
// reports a property that does not hold through fuzzFailure().

using FuzzFunction = int (*)(const uint8_t *AData, size_t ASize);

struct FuzzTarget
{
	// The fuzz binary is fuzz_<name>; its regression inputs are in
	// tests/data/fuzz/<name>/.
	const char *name;
	FuzzFunction function;
	// Run once per process before the first input (what a target needs for
	// the whole process, such as the application object); may be null.
	void (*initialize)();
};

// Every target.
const QVector<FuzzTarget> &fuzzTargets();
// The target called AName; null when there is none.
const FuzzTarget *findFuzzTarget(const char *AName);

// Reports a property of a reader that does not hold for the current input.
// The default handler writes AMessage to standard error and aborts, which
// libFuzzer keeps as a crash; the replay test records it as a failure of the
// row instead, and the target returns normally.
using FuzzFailureHandler = std::function<void(const QString &AMessage)>;
void setFuzzFailureHandler(const FuzzFailureHandler &AHandler);
void fuzzFailure(const QString &AMessage);

// The application object, made on first use when the process has none:
// a QApplication on the offscreen platform (the host's pages are widgets).
void ensureFuzzApplication();

// The targets.
int fuzzOsmSearchReply(const uint8_t *AData, size_t ASize);
int fuzzYandexSearchReply(const uint8_t *AData, size_t ASize);
int fuzzGoogleSearchReply(const uint8_t *AData, size_t ASize);
int fuzzLastFmAnswer(const uint8_t *AData, size_t ASize);
int fuzzTuneFilePlain(const uint8_t *AData, size_t ASize);
int fuzzTuneFileXml(const uint8_t *AData, size_t ASize);
int fuzzOptionsFile(const uint8_t *AData, size_t ASize);
int fuzzHostScript(const uint8_t *AData, size_t ASize);
int fuzzUrlTemplate(const uint8_t *AData, size_t ASize);
int fuzzHttpReply(const uint8_t *AData, size_t ASize);
int fuzzPicture(const uint8_t *AData, size_t ASize);
int fuzzPlacesAnswer(const uint8_t *AData, size_t ASize);
int fuzzHttpStream(const uint8_t *AData, size_t ASize);

// What the hostscript target does with its input, giving the event lines
// the host wrote for it.
QByteArray runFuzzHostScript(const QByteArray &AScript);

#endif // FUZZTARGETS_H
