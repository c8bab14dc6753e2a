/*
 * Runs a small HTTP or HTTPS server on a background thread and makes the certificates it needs.
 * The constructor sets up TLS if asked, binds a free loopback port and starts serve(), which takes
 * one connection at a time: read the request, record it, call the handler, then send the answer or
 * park the socket. Recorded requests are shared with the test thread under a mutex, while the
 * parked sockets belong to the serving thread until the destructor has joined it.
 */
#include "test_server.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace platform::http::testing {

namespace {

// Turns an OpenSSL free function into a deleter type without state. The function must return void,
// which is why BIO uses BIO_free_all: BIO_free returns an int and would not fit.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(fmt::format("test certificate: {} failed", what));
}

// Builds an extension from its text form. The context gives OpenSSL both certificates, since some
// values are computed from them: "hash" from the subject's public key, "keyid" from the issuer's
// key identifier.
void add_extension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, value);
    // X509_add_ext stores a copy, so the extension is still ours to free. Position -1 appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `subject_cn` holding `key`, signed by `issuer_key` (itself when no issuer).
CertPtr make_certificate(EVP_PKEY* key, const char* subject_cn, long serial, X509* issuer, EVP_PKEY* issuer_key,
                         bool authority)
{
    CertPtr cert(X509_new());
    check(cert != nullptr, "X509_new");
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Validity starts an hour in the past, which tolerates small clock differences, and ends two
    // days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 86400);
    // The key has to be in place before the extensions, because the subject key identifier is a
    // hash of it.
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject_cn), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    // An authority signs itself, so it also serves as the issuer when its own extensions are
    // built.
    X509* signer = issuer ? issuer : cert.get();
    add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (authority) {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // The client connects to an address and not to a name, and an address is matched against
        // an IP entry here.
        add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
        // Copies the issuer's key identifier, so the authority must already carry one; make()
        // creates it first.
        add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "X509_sign");
    return cert;
}

std::string pem_of(X509* cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM_write_bio_X509");
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    // The data pointer refers to memory owned by the BIO, so the text is copied before the BIO is
    // freed on return.
    return std::string(data, static_cast<std::size_t>(n));
}

std::string pem_of(EVP_PKEY* key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM_write_bio_PrivateKey");
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

// One accepted connection, plain or TLS.
struct Connection {
    int fd = -1;
    SSL* ssl = nullptr;

    // Plain and TLS reads both return a positive byte count, or zero or less at the end or on
    // failure, so serve() can treat them alike.
    long read(char* buf, std::size_t size) const
    {
        if (ssl)
            return SSL_read(ssl, buf, static_cast<int>(size));
        return ::read(fd, buf, size);
    }
    long write(const char* data, std::size_t size) const
    {
        if (ssl)
            return SSL_write(ssl, data, static_cast<int>(size));
        // MSG_NOSIGNAL covers the plain path only. SSL_write has no such flag, so TLS relies on
        // SIGPIPE being ignored by the constructor.
        return ::send(fd, data, size, MSG_NOSIGNAL);
    }
    // Resets both fields, so a second call does nothing. The TLS shutdown must run while the
    // socket is still open, as it sends a closing notice to the peer.
    void close()
    {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

} // namespace

TlsIdentity TlsIdentity::make(const std::filesystem::path& folder)
{
    KeyPtr ca_key(EVP_EC_gen("P-256"));
    KeyPtr server_key(EVP_EC_gen("P-256"));
    check(ca_key && server_key, "EVP_EC_gen");
    auto ca = make_certificate(ca_key.get(), "Folvane test authority", 1, nullptr, nullptr, true);
    auto server = make_certificate(server_key.get(), "127.0.0.1", 2, ca.get(), ca_key.get(), false);
    TlsIdentity identity{.certificate_pem = pem_of(server.get()), .key_pem = pem_of(server_key.get()),
                         .ca_file = folder / "ca.pem"};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to a client.
    std::ofstream(identity.ca_file, std::ios::binary) << pem_of(ca.get());
    return identity;
}

struct TestServer::Tls {
    SSL_CTX* ctx = nullptr;
    // SSL_CTX_free accepts null, so this also holds when the context could not be created.
    ~Tls() { SSL_CTX_free(ctx); }
};

TestServer::TestServer(Handler handler, const TlsIdentity* tls)
    : m_handler(std::move(handler))
{
    // A client that gives up mid-answer must not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    if (tls) {
        m_tls = std::make_unique<Tls>();
        m_tls->ctx = SSL_CTX_new(TLS_server_method());
        BioPtr cert_bio(BIO_new_mem_buf(tls->certificate_pem.data(), static_cast<int>(tls->certificate_pem.size())));
        BioPtr key_bio(BIO_new_mem_buf(tls->key_pem.data(), static_cast<int>(tls->key_pem.size())));
        CertPtr cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
        KeyPtr key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
        // The context takes its own references to the certificate and key, so the local owners may
        // release theirs at the end of this block.
        if (!m_tls->ctx || !cert || !key || SSL_CTX_use_certificate(m_tls->ctx, cert.get()) != 1
            || SSL_CTX_use_PrivateKey(m_tls->ctx, key.get()) != 1)
            throw std::runtime_error("test server: cannot set up TLS");
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() then reads back, so servers can
    // run side by side without clashing.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, when the socket, port and TLS context are ready. The socket already listens,
    // so a client may connect before the thread first polls.
    m_thread = std::thread([this] { serve(); });
}

TestServer::~TestServer()
{
    // The order matters: the flag ends the loops in serve(), the join waits for them, and only
    // then are the sockets closed. After the join m_open needs no lock.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
    for (int fd : m_open)
        ::close(fd);
}

std::string TestServer::url(std::string_view path) const
{
    return fmt::format("{}://127.0.0.1:{}{}", m_tls ? "https" : "http", m_port, path);
}

std::vector<SeenRequest> TestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string TestServer::respond(int status, std::string_view reason, std::string_view body,
                                std::string_view extra_headers)
{
    // The body "# Changes\n" gives Content-Length: 10. The \r\n after the extra headers is the
    // blank line that ends the head, so each extra header must bring its own \r\n.
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}", status, reason,
                       body.size(), extra_headers, body);
}

void TestServer::serve()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // Waits at most 50 ms at a time, so the stop flag is noticed soon even when no client
        // comes.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        Connection conn{.fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC)};
        if (conn.fd < 0)
            continue;
        if (m_tls) {
            // Blocking reads with a time limit: a client that stops talking (or refuses the
            // certificate) cannot hold the server.
            timeval limit{.tv_sec = 5, .tv_usec = 0};
            ::setsockopt(conn.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(conn.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            conn.ssl = SSL_new(m_tls->ctx);
            SSL_set_fd(conn.ssl, conn.fd);
            if (SSL_accept(conn.ssl) != 1) {
                ERR_clear_error();
                // Freed here so that close() skips SSL_shutdown, which must not be called after a
                // failed handshake.
                SSL_free(conn.ssl);
                conn.ssl = nullptr;
                conn.close();
                continue;
            }
        }
        std::string data;
        char buf[4096];
        std::size_t header_end = std::string::npos;
        std::size_t want = 0;
        while (!m_stop) {
            // Bytes already decrypted sit inside the SSL object, where poll() can't see them.
            // Polling the socket then could wait for data that has in fact arrived.
            if (!conn.ssl || SSL_pending(conn.ssl) == 0) {
                pollfd q{conn.fd, POLLIN, 0};
                if (::poll(&q, 1, 50) <= 0)
                    continue;
            }
            long n = conn.read(buf, sizeof buf);
            if (n <= 0)
                break;
            data.append(buf, static_cast<std::size_t>(n));
            // Looks at all the data so far, so a blank line split across two reads is still found.
            if (header_end == std::string::npos && (header_end = data.find("\r\n\r\n")) != std::string::npos) {
                auto at = data.find("Content-Length: ");
                if (at == std::string::npos)
                    at = data.find("content-length: ");
                // The header name with its colon and space is 16 characters long, so the number
                // starts at offset 16. A match beyond the headers belongs to the body and counts
                // as no length.
                want = at != std::string::npos && at < header_end ? std::strtoul(data.c_str() + at + 16, nullptr, 10)
                                                                  : 0;
            }
            // The 4 is the length of the blank line's "\r\n\r\n". For a 7-byte body, reading stops
            // once header_end + 11 bytes are there.
            if (header_end != std::string::npos && data.size() >= header_end + 4 + want)
                break;
        }
        // Both fields stay empty if the peer closes before its headers end; such a connection is
        // still recorded and passed to the handler.
        SeenRequest seen;
        if (header_end != std::string::npos) {
            seen.head = data.substr(0, header_end);
            seen.body = data.substr(header_end + 4);
        }
        {
            // Recording before the handler runs lets a test see the request while its answer is
            // still withheld. The lock covers only the push, so a slow handler doesn't block
            // requests().
            std::lock_guard lock(m_mutex);
            m_requests.push_back(seen);
        }
        auto answer = m_handler(seen);
        if (!answer) {
            if (conn.ssl) {
                // SSL_set_fd leaves ownership of the descriptor with the caller, so freeing the
                // SSL object doesn't close it.
                SSL_free(conn.ssl); // the socket stays open, silent, until the server stops
                conn.ssl = nullptr;
            }
            m_open.push_back(conn.fd);
            continue;
        }
        std::size_t done = 0;
        // One write may take only part of the answer, so the loop continues from the first unsent
        // byte and gives up when the peer is gone.
        while (done < answer->size()) {
            long n = conn.write(answer->data() + done, answer->size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // OpenSSL's error queue belongs to the thread, so leftovers from this connection would
        // otherwise be seen while serving the next.
        ERR_clear_error();
        conn.close();
    }
}

} // namespace platform::http::testing
