// SPDX-License-Identifier: GPL-3.0-or-later
#include "proxypassword.h"

#include <QDir>
#include <options.h>

namespace {

// The key in either store.
const char *const Key = "network.proxy";

}

ProxyPassword::ProxyPassword(SecretStore *AStore, SecretStore *AFallback, const QString &AFallbackName, QObject *AParent)
	: QObject(AParent), FStore(AStore), FFallback(AFallback), FFallbackName(AFallbackName)
{
	FStore->setParent(this);
	FFallback->setParent(this);
	connect(FStore, &SecretStore::readFinished, this, &ProxyPassword::onStoreRead);
	connect(FFallback, &SecretStore::readFinished, this, &ProxyPassword::onFallbackRead);
	connect(FStore, &SecretStore::writeFinished, this, &ProxyPassword::onStoreWritten);
	connect(FFallback, &SecretStore::writeFinished, this, &ProxyPassword::onFallbackWritten);
}

void ProxyPassword::load()
{
	if (FLoading || FLoaded)
		return;
	FLoading = true;
	if (FPlace == OwnerFile)
		FFallback->read(QLatin1String(Key));
	else if (FPlace == SessionOnly)
		finishLoad(QString());
	else
		FStore->read(QLatin1String(Key));
}

void ProxyPassword::setPassword(const QString &APassword)
{
	FPassword = APassword;
	// A read still under way would bring the old one back.
	FLoading = false;
	if (!FLoaded)
	{
		FLoaded = true;
		emit loaded(FPassword);
	}
	if (Options::isReadOnly())
		return;
	if (FPlace == OwnerFile)
		writeTo(FFallback, APassword);
	else if (FPlace != SessionOnly)
		writeTo(FStore, APassword);
}

QString ProxyPassword::placeText() const
{
	switch (FPlace)
	{
	case SecretService:
		return tr("The password is kept in the desktop's secret store.");
	case OwnerFile:
		return tr("No secret store runs: the password is kept in %1, which only you can read.")
			.arg(QDir::toNativeSeparators(FFallbackName));
	case SessionOnly:
		return tr("No secret store runs and %1 cannot be written: the password holds until the host ends.")
			.arg(QDir::toNativeSeparators(FFallbackName));
	case Unknown:
		break;
	}
	return tr("The password is kept in the desktop's secret store, or where none runs in a file only you can read.");
}

void ProxyPassword::onStoreRead(const QString &, SecretStore::Result AResult, const QString &ASecret, const QString &AReason)
{
	if (!FLoading)
		return;
	if (AResult == SecretStore::Done)
	{
		setPlace(SecretService, QString());
		finishLoad(ASecret);
	}
	else if (AResult == SecretStore::NotFound)
	{
		// Kept in the file while no secret store ran: it moves to the
		// store once read.
		setPlace(SecretService, QString());
		FFallback->read(QLatin1String(Key));
	}
	else
	{
		setPlace(OwnerFile, AReason);
		FFallback->read(QLatin1String(Key));
	}
}

void ProxyPassword::onFallbackRead(const QString &, SecretStore::Result AResult, const QString &ASecret, const QString &AReason)
{
	if (!FLoading)
		return;
	if (AResult == SecretStore::Unavailable)
	{
		if (FPlace == OwnerFile)
			setPlace(SessionOnly, AReason);
		finishLoad(QString());
		return;
	}
	const QString password = AResult == SecretStore::Done ? ASecret : QString();
	finishLoad(password);
	if (FPlace == SecretService && !password.isEmpty() && !Options::isReadOnly())
		writeTo(FStore, password);
}

void ProxyPassword::onStoreWritten(const QString &, SecretStore::Result AResult, const QString &AReason)
{
	--FWrites;
	if (AResult == SecretStore::Done)
	{
		setPlace(SecretService, QString());
		// No copy stays in the file once the store holds the password.
		if (!Options::isReadOnly())
			writeTo(FFallback, QString());
		return;
	}
	setPlace(OwnerFile, AReason);
	if (!Options::isReadOnly())
		writeTo(FFallback, FPassword);
}

void ProxyPassword::onFallbackWritten(const QString &, SecretStore::Result AResult, const QString &AReason)
{
	--FWrites;
	if (AResult != SecretStore::Done && FPlace != SecretService)
		setPlace(SessionOnly, AReason);
}

void ProxyPassword::setPlace(Place APlace, const QString &AReason)
{
	if (FPlace == APlace)
		return;
	FPlace = APlace;
	emit placeChanged(FPlace);
	if (FPlace != SecretService)
	{
		const QString reason = AReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(AReason);
		emit fallbackTaken(placeText() + reason);
	}
}

void ProxyPassword::finishLoad(const QString &APassword)
{
	FLoading = false;
	FLoaded = true;
	FPassword = APassword;
	emit loaded(FPassword);
}

void ProxyPassword::writeTo(SecretStore *AStore, const QString &APassword)
{
	++FWrites;
	AStore->write(QLatin1String(Key), APassword);
}
