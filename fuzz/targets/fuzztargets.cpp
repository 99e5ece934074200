// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzztargets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "fuzzsupport.h"

const QVector<FuzzTarget> &fuzzTargets()
{
	// Targets built on first call; those paired with ensureFuzzApplication need the application
	// object before their first input.
	static const QVector<FuzzTarget> targets = {
		{ "osmsearchreply", fuzzOsmSearchReply, nullptr },
		{ "yandexsearchreply", fuzzYandexSearchReply, nullptr },
		{ "googlesearchreply", fuzzGoogleSearchReply, nullptr },
		{ "lastfmanswer", fuzzLastFmAnswer, nullptr },
		{ "tunefileplain", fuzzTuneFilePlain, nullptr },
		{ "tunefilexml", fuzzTuneFileXml, nullptr },
		{ "optionsfile", fuzzOptionsFile, nullptr },
		{ "hostscript", fuzzHostScript, ensureFuzzApplication },
		{ "urltemplate", fuzzUrlTemplate, nullptr },
		{ "httpreply", fuzzHttpReply, ensureFuzzApplication },
		{ "picture", fuzzPicture, ensureFuzzApplication },
		{ "placesanswer", fuzzPlacesAnswer, nullptr },
		{ "httpstream", fuzzHttpStream, nullptr },
	};
	return targets;
}

// Names are compared exactly and case-sensitively, and the first match wins; the pointer stays
// valid for the process, since the vector is static.
const FuzzTarget *findFuzzTarget(const char *AName)
{
	for (const FuzzTarget &target : fuzzTargets())
		if (strcmp(target.name, AName) == 0)
			return &target;
	return nullptr;
}

static FuzzFailureHandler &failureHandler()
{
	// A function-local static is made on first use, so a handler can be set before any other
	// static is ready.
	static FuzzFailureHandler handler;
	return handler;
}

void setFuzzFailureHandler(const FuzzFailureHandler &AHandler)
{
	// Setting an empty handler brings back the default of writing and aborting.
	failureHandler() = AHandler;
}

void fuzzFailure(const QString &AMessage)
{
	if (failureHandler())
	{
		// With a handler set, fuzzFailure returns and the target goes on with its input.
		failureHandler()(AMessage);
		return;
	}
	fprintf(stderr, "fuzz target: %s\n", AMessage.toLocal8Bit().constData());
	fflush(stderr);
	abort();
}

void ensureFuzzApplication()
{
	// An application object made elsewhere, such as by the replay test, is kept.
	if (QCoreApplication::instance())
		return;
	// Pages are widgets; the offscreen platform needs no display, and a
	// runtime folder of its own spares a warning.
	qputenv("QT_QPA_PLATFORM", "offscreen");
	if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
	{
		const QString runtime = fuzzPrivateFolder() + QStringLiteral("/runtime");
		QDir().mkpath(runtime);
		QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
		qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
	}
	// These are static because QApplication keeps references to argc and argv for its whole life.
	static int argc = 1;
	static char name[] = "seltra-fuzz";
	static char *argv[] = { name, nullptr };
	// Lives as long as the process.
	static QApplication *application = new QApplication(argc, argv);
	Q_UNUSED(application)
}

QString fuzzPrivateFolder()
{
	// Made once, on the first call; QTemporaryDir replaces the X's with characters of its own to
	// give a unique name.
	static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/seltra-fuzz-XXXXXX"));
	// Checked on every call; a folder that could not be made aborts the process.
	if (!folder.isValid())
	{
		fprintf(stderr, "fuzz target: cannot make a private folder: %s\n", folder.errorString().toLocal8Bit().constData());
		abort();
	}
	return folder.path();
}
