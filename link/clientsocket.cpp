#include "clientsocket.h"

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

ClientSocket::~ClientSocket() { disconnect_to_server(); }

void ClientSocket::connect_to_server(const QString&, quint16) { recvFlag = false; }

void ClientSocket::start_listening() {}

void ClientSocket::send_message(const QString&) {}

void ClientSocket::disconnect_to_server() { recvFlag = false; }
