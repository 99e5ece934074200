// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PROXYPASSWORD_H
#define PROXYPASSWORD_H

#include <QObject>
#include <QString>
#include "secretstore.h"

// The password of the proxy, kept out of the options file: in the desktop's
// secret store, or where none runs in a file only its owner can read, or
// where that cannot be written for this run only. It is read when first
// asked for; the answer comes later, as loaded(). While the options are
// read-only nothing is written anywhere: a password set holds for the run.
class ProxyPassword : public QObject
{
	Q_OBJECT
public:
	enum Place { Unknown, SecretService, OwnerFile, SessionOnly };
	Q_ENUM(Place)

	// Takes both stores as children: AStore first, AFallback where AStore
	// is unavailable.
	ProxyPassword(SecretStore *AStore, SecretStore *AFallback, const QString &AFallbackName, QObject *AParent = nullptr);

	// Starts reading the stored password, once; loaded() follows.
	void load();
	bool isLoaded() const { return FLoaded; }
	// The password of this run: the one read, or the one set last.
	QString password() const { return FPassword; }
	// Holds APassword for this run and keeps it for the next ones; an
	// empty one is forgotten.
	void setPassword(const QString &APassword);

	// Whether a write is under way: the host waits for it before it ends,
	// for the password not to be lost between the options file and its
	// store.
	bool isWriting() const { return FWrites > 0; }

	Place place() const { return FPlace; }
	// Where the password is kept, in words for the user, next to its field.
	QString placeText() const;
signals:
	void loaded(const QString &APassword);
	// The place became known or changed.
	void placeChanged(ProxyPassword::Place APlace);
	// The secret store is unavailable, and the password is kept elsewhere,
	// as the text tells: at most once for each place.
	void fallbackTaken(const QString &ANotice);
private:
	void onStoreRead(const QString &AKey, SecretStore::Result AResult, const QString &ASecret, const QString &AReason);
	void onFallbackRead(const QString &AKey, SecretStore::Result AResult, const QString &ASecret, const QString &AReason);
	void onStoreWritten(const QString &AKey, SecretStore::Result AResult, const QString &AReason);
	void onFallbackWritten(const QString &AKey, SecretStore::Result AResult, const QString &AReason);
	void setPlace(Place APlace, const QString &AReason);
	void finishLoad(const QString &APassword);
	void writeTo(SecretStore *AStore, const QString &APassword);

	SecretStore *FStore;
	SecretStore *FFallback;
	QString FFallbackName;
	Place FPlace = Unknown;
	QString FPassword;
	bool FLoading = false;
	bool FLoaded = false;
	int FWrites = 0;
};

#endif // PROXYPASSWORD_H
