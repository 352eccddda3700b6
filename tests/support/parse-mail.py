#!/usr/bin/env python3
"""Reads a mail file with Python's email package and writes what it found as JSON.

Usage: parse-mail.py MESSAGE.eml OUTPUT.json
"""
import email
import email.policy
import json
import sys


def main(message_path, output_path):
    with open(message_path, "rb") as stream:
        message = email.message_from_binary_file(stream, policy=email.policy.default)
    defects = [str(defect) for defect in message.defects]
    for name in message.keys():
        defects += [str(defect) for defect in getattr(message[name], "defects", ())]
    to = message["To"]
    found = {
        "headers": list(message.keys()),
        "from": str(message["From"]),
        "to": [address.addr_spec for address in to.addresses] if to else [],
        "subject": str(message["Subject"]),
        "date": str(message["Date"]),
        "contentType": message.get_content_type(),
        "charset": message.get_content_charset(),
        "multipart": message.is_multipart(),
        "body": message.get_content(),
        "defects": defects,
    }
    with open(output_path, "w", encoding="utf-8") as stream:
        json.dump(found, stream, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
