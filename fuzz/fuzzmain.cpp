// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer entry of one fuzz target; SELTRA_FUZZ_TARGET names it (see
// fuzz/CMakeLists.txt). The target's body is in fuzz/targets/.
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include "fuzztargets.h"

static const FuzzTarget *target()
{
	static const FuzzTarget *const found = findFuzzTarget(SELTRA_FUZZ_TARGET);
	return found;
}

// Qt's debug lines and warnings about what an input holds would flood the
// fuzzer's output and slow it down; SELTRA_FUZZ_VERBOSE=1 shows them.
static void quietMessages(QtMsgType AType, const QMessageLogContext &, const QString &AMessage)
{
	if (AType == QtCriticalMsg || AType == QtFatalMsg)
		fprintf(stderr, "%s\n", AMessage.toLocal8Bit().constData());
	if (AType == QtFatalMsg)
		abort();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	if (!target())
	{
		fprintf(stderr, "fuzz: no target called %s in fuzz/targets/fuzztargets.cpp\n", SELTRA_FUZZ_TARGET);
		abort();
	}
	if (qEnvironmentVariableIntValue("SELTRA_FUZZ_VERBOSE") == 0)
		qInstallMessageHandler(quietMessages);
	if (target()->initialize)
		target()->initialize();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
	return target()->function(AData, ASize);
}
