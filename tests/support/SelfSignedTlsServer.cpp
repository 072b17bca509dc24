/*
 * Serves one HTTPS exchange on loopback with a certificate made at construction, and can demand a
 * client certificate as well. Each constructor finishes the TLS context before it calls Listen,
 * because Listen starts the thread that builds its connection from that context. The thread
 * accepts one client, tries the handshake, records success in an atomic flag and sends a fixed
 * answer. The destructor ends a pending accept and joins the thread before it releases the socket
 * and the context.
 */
#include "tests/support/SelfSignedTlsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace zelvaro::testing {
namespace {

// Self-signed means that the issuer is the subject and the signature comes from the certificate's
// own key. Signing has to stay last, since it covers the fields set before it. The caller owns the
// result and still owns the key.
X509* SelfSignedCertificate(EVP_PKEY* key, const char* common_name = "127.0.0.1") {
  X509* certificate = X509_new();
  // The version field counts from zero, so 2 means X.509 v3.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from an hour before now to an hour after, which leaves room for small clock differences.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509_sign(certificate, key, EVP_sha256());
  return certificate;
}

SSL_CTX* ServerContext() {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = key ? SelfSignedCertificate(key) : nullptr;
  const bool ready = context && certificate && SSL_CTX_use_certificate(context, certificate) == 1 &&
                     SSL_CTX_use_PrivateKey(context, key) == 1;
  // The context holds its own references to the certificate and key, so the local ones are dropped
  // on success and failure alike; both free functions accept null.
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (!ready) throw std::runtime_error("tls server: cannot make a self-signed certificate");
  return context;
}

// Writes the certificate if one is given, otherwise the private key. The key goes out unencrypted,
// as no cipher or passphrase is passed.
void WritePem(const std::string& path, X509* certificate, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  const bool written = file && (certificate ? PEM_write_X509(file, certificate)
                                            : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0,
                                                                   nullptr, nullptr));
  if (file) std::fclose(file);
  if (!written) throw std::runtime_error("tls server: cannot write " + path);
}

// The server trusts exactly one client certificate, made here; both certificates go to files.
void RequireClientCertificate(SSL_CTX* context, const std::string& directory) {
  EVP_PKEY* client_key = EVP_EC_gen("P-256");
  X509* client = client_key ? SelfSignedCertificate(client_key, "zelvaro-test-client") : nullptr;
  if (!client) throw std::runtime_error("tls server: cannot make a client certificate");
  WritePem(directory + "/client.pem", client, nullptr);
  WritePem(directory + "/client-key.pem", nullptr, client_key);
  // The get0 call only borrows the certificate from the context, so it is not freed here.
  WritePem(directory + "/server.pem", SSL_CTX_get0_certificate(context), nullptr);
  // A self-signed certificate is its own root, so putting it in the trust store is enough for it
  // to verify.
  X509_STORE_add_cert(SSL_CTX_get_cert_store(context), client);
  // SSL_VERIFY_PEER alone would still admit a client that sends no certificate; the second flag
  // makes that handshake fail.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  X509_free(client);
  EVP_PKEY_free(client_key);
}

}  // namespace

SelfSignedTlsServer::SelfSignedTlsServer() {
  context_ = ServerContext();
  Listen();
}

SelfSignedTlsServer::SelfSignedTlsServer(const std::string& directory) {
  context_ = ServerContext();
  RequireClientCertificate(static_cast<SSL_CTX*>(context_), directory);
  Listen();
}

void SelfSignedTlsServer::Listen() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the address is still 0 here, so bind picks a free one and getsockname writes the
  // choice back into the same structure.
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listen_fd_, 4) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("tls server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, since the thread uses the listening socket at once.
  thread_ = std::thread([this] { ServeOne(); });
}

SelfSignedTlsServer::~SelfSignedTlsServer() {
  shutdown(listen_fd_, SHUT_RDWR);  // wakes accept when no client came
  thread_.join();
  close(listen_fd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void SelfSignedTlsServer::ServeOne() {
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  SSL* connection = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(connection, fd);
  if (SSL_accept(connection) == 1) {
    handshake_completed_ = true;
    // The request is read first: closing on unread bytes would reset the connection.
    std::string request;
    char buffer[1024];
    int got = 0;
    // Reads until the blank line that ends the headers, or until SSL_read reports an end or error.
    // Searching the whole text so far finds a terminator split across two reads.
    while (request.find("\r\n\r\n") == std::string::npos &&
           (got = SSL_read(connection, buffer, sizeof buffer)) > 0) {
      request.append(buffer, static_cast<std::size_t>(got));
    }
    const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    // The size leaves out the string's closing NUL, so the body is just the two bytes that
    // Content-Length announces.
    SSL_write(connection, answer, sizeof answer - 1);
    SSL_shutdown(connection);
  }
  SSL_free(connection);
  close(fd);
}

}  // namespace zelvaro::testing
