/*
 * Makes a GET look like one blocking call: Qt's network classes work through signals, so the
 * function starts the request and runs a local event loop until the reply finishes or another
 * thread ends the loop. The signal handlers gather the body, hold it to the size limit and restart
 * the idle timer, while a second timer caps the whole fetch.
 */
#include "update_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "inkveil/update_check.h"

namespace inkveil {
namespace {

// A reply without an HTTP status reads as 0 and so fails the range test.
bool success(const QNetworkReply& reply) {
  if (reply.error() != QNetworkReply::NoError) return false;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return status >= 200 && status < 300;
}

}  // namespace

bool web_address(const QUrl& url) {
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
         !url.host().isEmpty();
}

std::optional<std::string> http_get(const std::string& address, const LoopWatch& watch,
                                    std::chrono::milliseconds deadline) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!web_address(url)) return std::nullopt;

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // Qt's own TLS defaults verify the peer and its host name against the system's certificates;
  // SSL errors are never ignored here.

  QEventLoop loop;
  QTimer idle;  // restarted whenever the server shows signs of life
  idle.setSingleShot(true);
  idle.setInterval(UPDATE_WAIT_MS);
  QTimer overall;  // never restarted
  overall.setSingleShot(true);
  overall.setInterval(deadline);

  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QByteArray body;
  bool too_large = false;
  auto restart_idle = [&idle] { idle.start(); };
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &idle, [&] {
    restart_idle();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses an announced oversize before its body arrives; exactly 1048576 bytes still passes.
    if (length.isValid() && length.toLongLong() > UPDATE_BODY_LIMIT) {
      too_large = true;
      reply->abort();
    }
  });
  QObject::connect(reply.get(), &QNetworkReply::redirected, &idle, restart_idle);
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &idle, [&] {
    restart_idle();
    body += reply->readAll();
    // The length header may be missing, so the bytes received are counted too.
    if (body.size() > UPDATE_BODY_LIMIT) {
      too_large = true;
      reply->abort();
    }
  });
  QObject::connect(&idle, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
  QObject::connect(&overall, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

  if (!watch(&loop)) return std::nullopt;
  idle.start();
  overall.start();
  // If the reply had already finished, its quit would be spent and exec() would wait on.
  if (!reply->isFinished()) loop.exec();
  // Withdraws the loop before it is destroyed, so no other thread can post to it afterwards.
  watch(nullptr);

  if (!reply->isFinished() || too_large || !success(*reply)) return std::nullopt;
  body += reply->readAll();
  if (body.size() > UPDATE_BODY_LIMIT) return std::nullopt;
  return body.toStdString();
}

}  // namespace inkveil
